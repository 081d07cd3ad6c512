#pragma once

#include <atomic>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/Geometry.h"
#include "engine/Texture.h"

namespace engine {

// One picture of an atlas, in pixels of the atlas image: frame is the trimmed rectangle
// (top-left origin), size the untrimmed size, offset the trimmed rectangle's top-left inside
// the untrimmed picture.
struct AtlasElement {
    Rect frame;
    Vec2 offset;
    Vec2 size;
    // Every pixel of the frame is fully opaque (set by the atlas from its picture).
    bool opaque = false;
};

struct SurfaceFree {
    void operator()(SDL_Surface* surface) const;
};

// An atlas on its way in: the descriptor, read on the thread that asks for the atlas, and the
// picture, which any thread may decode (workers do, at start-up). The main thread then makes it
// an Atlas.
struct AtlasSource {
    std::string resourcePath;
    float scale = 1;
    std::map<std::string, AtlasElement> elements;
    std::filesystem::path imageFile;
    // RGBA32, with the elements' opacity already worked out; none until decoded.
    std::unique_ptr<SDL_Surface, SurfaceFree> pixels;
    // Kept as long as the pixels (by the texture, until they are uploaded): whoever decoded
    // them counts their memory until then.
    std::shared_ptr<const void> pixelsHold;
    // Why the atlas cannot be made (logged when it is made); empty while it can.
    std::string error;
};

// A texture atlas: one image and its named elements, read from the descriptor
//   {"image":"UI.png","scale":1,"elements":{"name":{"frame":[x,y,w,h],"offset":[ox,oy],
//    "size":[sw,sh]}}}
// Elements are drawn at their untrimmed size divided by scale (1x design units).
class Atlas {
public:
    Atlas(std::string name, std::shared_ptr<Texture> texture, float scale,
          std::map<std::string, AtlasElement> elements);

    // Reads "<path>.json" and its image, a resource path such as "Atlases/UI_Scale2". None,
    // with the reason logged, when either is missing or malformed.
    static std::shared_ptr<Atlas> Load(const std::string& resourcePath);
    // Load in three steps. ReadSource reads the descriptor (main thread: it uses Resources);
    // DecodePixels may run on any thread and logs nothing (set, stop ends it early with an
    // error); Make logs the error of a failed source and returns none, else makes the atlas
    // (main thread).
    static AtlasSource ReadSource(const std::string& resourcePath);
    static void DecodePixels(AtlasSource& source, const std::atomic<bool>* stop = nullptr);
    static std::shared_ptr<Atlas> Make(AtlasSource source);
    // Parses a descriptor; throws std::runtime_error with the reason.
    static std::map<std::string, AtlasElement> ParseElements(const std::string& json, float& scale,
                                                             std::string& image);

    const std::string& GetName() const { return _name; }
    float GetScale() const { return _scale; }
    const std::shared_ptr<Texture>& GetTexture() const { return _texture; }
    const AtlasElement* FindElement(const std::string& elementName) const;
    const std::map<std::string, AtlasElement>& GetElements() const { return _elements; }

private:
    struct OpacityKnown {};
    Atlas(OpacityKnown, std::string name, std::shared_ptr<Texture> texture, float scale,
          std::map<std::string, AtlasElement> elements);

    std::string _name;
    std::shared_ptr<Texture> _texture;
    float _scale;
    std::map<std::string, AtlasElement> _elements;
};

}  // namespace engine
