/*
 * Collects trimmed pictures, then tries texture sizes from small to large until a RectPacker finds
 * room for all of them. Add must be called for every picture before Pack, and Pack must succeed
 * before Descriptor or Write has frames and a texture to output. A size that fails leaves the
 * frames and the texture as they were.
 */
#include "tools/assets/AtlasBuilder.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <numeric>

#include "tools/assets/RectPacker.h"

namespace assets {

void AtlasBuilder::Add(const std::string& name, RgbaImage image) {
    for (const Entry& e : _entries) {
        if (e.name == name)
            throw std::runtime_error("element \"" + name + "\" given twice");
    }
    // The bounds are taken before the image is moved into the entry; afterwards the parameter no
    // longer holds it.
    PixelRect trimmed = image.OpaqueBounds();
    _entries.push_back({name, std::move(image), trimmed});
}

bool AtlasBuilder::TryPack(int width, int height, std::vector<std::string>* misfits) {
    // Biggest first packs tightest; ties broken by name so the output is reproducible.
    std::vector<size_t> order(_entries.size());
    std::iota(order.begin(), order.end(), 0);
    // Sorts indices by the longer trimmed side, so a 10 x 90 strip goes before a 60 x 60 square.
    // The entries themselves stay in the order they were added.
    std::sort(order.begin(), order.end(), [this](size_t a, size_t b) {
        const PixelRect &ra = _entries[a].trimmed, &rb = _entries[b].trimmed;
        int ka = std::max(ra.w, ra.h), kb = std::max(rb.w, rb.h);
        if (ka != kb)
            return ka > kb;
        return _entries[a].name < _entries[b].name;
    });
    // Room for the extruded edge on both sides plus one gap: 2 * 1 + 1 = 3, so a 10 x 20 picture
    // reserves 13 x 23.
    const int border = 2 * EXTRUDE + GAP;
    RectPacker packer(width, height);
    std::map<std::string, Frame> frames;
    for (size_t i : order) {
        const Entry& e = _entries[i];
        auto place = packer.Insert(e.trimmed.w + border, e.trimmed.h + border);
        if (!place) {
            if (misfits)
                misfits->push_back(e.name);
            // Carries on after a misfit so that the caller gets the names of all elements left
            // out, not just the first.
            continue;
        }
        // The frame covers only the picture itself, so it starts EXTRUDE pixels inside the
        // reserved place. The trimmed corner and the full size let a reader put the picture back
        // in its untrimmed box.
        frames[e.name] = Frame{{place->x + EXTRUDE, place->y + EXTRUDE, e.trimmed.w, e.trimmed.h},
                               e.trimmed.x,
                               e.trimmed.y,
                               e.image.Width(),
                               e.image.Height()};
    }
    // Names are unique thanks to Add, so a lower count means that something was not placed.
    if (frames.size() != _entries.size())
        return false;
    _frames = std::move(frames);
    _texture = RgbaImage(width, height);
    for (const Entry& e : _entries) {
        const Frame& f = _frames[e.name];
        _texture.Blit(e.image, e.trimmed, f.frame.x, f.frame.y, EXTRUDE);
    }
    return true;
}

void AtlasBuilder::Pack() {
    std::vector<std::pair<int, int>> sizes;
    for (int w = 64; w <= MAX_SIZE; w *= 2) {
        // Heights run from half to twice the width, so no candidate is more elongated than 2:1.
        for (int h = w / 2; h <= w * 2; h *= 2) {
            if (h >= 64 && h <= MAX_SIZE)
                sizes.emplace_back(w, h);
        }
    }
    // Smallest area first; of equal areas the wider comes first, so 128 x 64 is tried before 64 x
    // 128.
    std::sort(sizes.begin(), sizes.end(), [](auto a, auto b) {
        long aa = long(a.first) * a.second, ab = long(b.first) * b.second;
        return aa != ab ? aa < ab : a.first > b.first;
    });
    long totalArea = 0;
    for (const Entry& e : _entries) {
        totalArea += long(e.trimmed.w + 2 * EXTRUDE + GAP) * (e.trimmed.h + 2 * EXTRUDE + GAP);
    }
    for (auto [w, h] : sizes) {
        // The summed area is a lower bound: a smaller texture cannot hold everything, so the
        // packing attempt is skipped.
        if (long(w) * h < totalArea)
            continue;
        if (TryPack(w, h, nullptr))
            return;
    }
    // No size worked, so the largest is packed once more just to collect the names for the error.
    std::vector<std::string> misfits;
    TryPack(MAX_SIZE, MAX_SIZE, &misfits);
    std::string names;
    for (const std::string& n : misfits)
        names += (names.empty() ? "" : ", ") + n;
    throw std::runtime_error("atlas full: " + names + " does not fit in " +
                             std::to_string(MAX_SIZE) + " x " + std::to_string(MAX_SIZE));
}

nlohmann::json AtlasBuilder::Descriptor(const std::string& imageFileName, int scale) const {
    nlohmann::json elements = nlohmann::json::object();
    for (const auto& [name, f] : _frames) {
        elements[name] = {{"frame", {f.frame.x, f.frame.y, f.frame.w, f.frame.h}},
                          {"offset", {f.offsetX, f.offsetY}},
                          {"size", {f.sourceWidth, f.sourceHeight}}};
    }
    return {{"image", imageFileName}, {"scale", scale}, {"elements", elements}};
}

void AtlasBuilder::Write(const std::string& basePath, int scale) const {
    std::filesystem::path base(basePath);
    if (base.has_parent_path())
        std::filesystem::create_directories(base.parent_path());
    _texture.SavePng(basePath + ".png");
    std::ofstream json(basePath + ".json");
    // Only the file name goes into the descriptor, not the directory, so the image is to be looked
    // up beside the JSON file.
    json << Descriptor(base.filename().string() + ".png", scale).dump(1) << "\n";
    if (!json)
        throw std::runtime_error("cannot write " + basePath + ".json");
}

}  // namespace assets
