#pragma once

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tools/assets/RgbaImage.h"

namespace assets {

// Packs named pictures into one texture: each is trimmed of its transparent margins, placed
// with a border of repeated edge pixels and a transparent gap, and described by its frame in
// the texture, its untrimmed size and where the frame sits inside it.
class AtlasBuilder {
public:
    static constexpr int MAX_SIZE = 4096;
    static constexpr int EXTRUDE = 1;
    static constexpr int GAP = 1;

    struct Frame {
        PixelRect frame;
        int offsetX = 0;
        int offsetY = 0;
        int sourceWidth = 0;
        int sourceHeight = 0;
    };

    // Adds a picture; a name given twice is an error.
    void Add(const std::string& name, RgbaImage image);

    // Packs everything into the smallest power-of-two texture up to MAX_SIZE square.
    // Throws std::runtime_error naming the elements that do not fit.
    void Pack();

    const RgbaImage& Texture() const { return _texture; }
    const std::map<std::string, Frame>& Frames() const { return _frames; }

    // The descriptor read by the engine: {"image","scale","elements":{name:{frame,offset,size}}}.
    nlohmann::json Descriptor(const std::string& imageFileName, int scale) const;

    // Writes <basePath>.png and <basePath>.json.
    void Write(const std::string& basePath, int scale) const;

private:
    struct Entry {
        std::string name;
        RgbaImage image;
        PixelRect trimmed;
    };
    bool TryPack(int width, int height, std::vector<std::string>* misfits);

    std::vector<Entry> _entries;
    std::map<std::string, Frame> _frames;
    RgbaImage _texture;
};

}  // namespace assets
