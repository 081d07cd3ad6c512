/*
 * Turns a JSON descriptor and the picture it names into an atlas, in steps that can run on
 * different threads. ReadSource fills an AtlasSource with the parsed elements and the picture's
 * path, DecodePixels adds the pixels and each element's opacity, and Make hands the pixels to a
 * texture and builds the atlas. A failure in the first two steps is kept as text in the source's
 * error, which Make logs before it returns null.
 */
#include "engine/Atlas.h"

#include <SDL.h>

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/Log.h"
#include "engine/Resources.h"

namespace engine {

namespace {

// Insists on exactly count numbers, so callers can index the result unchecked. The argument what
// begins the error text: a short frame of "coin" reports "coin frame must be an array of 4
// numbers".
std::vector<float> Numbers(const nlohmann::json& value, size_t count, const std::string& what) {
    if (!value.is_array() || value.size() != count) {
        throw std::runtime_error(what + " must be an array of " + std::to_string(count) +
                                 " numbers");
    }
    std::vector<float> numbers;
    for (const auto& item : value) {
        if (!item.is_number())
            throw std::runtime_error(what + " must hold numbers");
        numbers.push_back(item.get<float>());
    }
    return numbers;
}

}  // namespace

void SurfaceFree::operator()(SDL_Surface* surface) const {
    SDL_FreeSurface(surface);
}

// Takes the elements' opacity as given; the tag only selects this overload. A scale of zero or
// less becomes 1.
Atlas::Atlas(OpacityKnown, std::string name, std::shared_ptr<Texture> texture, float scale,
             std::map<std::string, AtlasElement> elements)
    : _name(std::move(name)),
      _texture(std::move(texture)),
      _scale(scale > 0 ? scale : 1.0f),
      _elements(std::move(elements)) {}

// Works out the opacity itself, by asking the texture about each frame. Without a texture the
// elements keep the opacity they came with.
Atlas::Atlas(std::string name, std::shared_ptr<Texture> texture, float scale,
             std::map<std::string, AtlasElement> elements)
    : Atlas(OpacityKnown{}, std::move(name), std::move(texture), scale, std::move(elements)) {
    if (!_texture)
        return;
    for (auto& [name, element] : _elements)
        element.opaque = _texture->IsOpaque(element.frame);
}

std::map<std::string, AtlasElement> Atlas::ParseElements(const std::string& json, float& scale,
                                                         std::string& image) {
    nlohmann::json root = nlohmann::json::parse(json);
    if (!root.is_object())
        throw std::runtime_error("the descriptor is not an object");
    image = root.value("image", "");
    if (image.empty())
        throw std::runtime_error("no \"image\"");
    scale = root.value("scale", 1.0f);
    if (!(scale > 0))
        throw std::runtime_error("\"scale\" must be positive");
    const auto& elements = root.at("elements");
    if (!elements.is_object())
        throw std::runtime_error("\"elements\" must be an object");
    std::map<std::string, AtlasElement> result;
    for (const auto& [name, element] : elements.items()) {
        auto frame = Numbers(element.at("frame"), 4, name + " frame");
        AtlasElement e;
        e.frame = {frame[0], frame[1], frame[2], frame[3]};
        if (element.contains("offset")) {
            auto offset = Numbers(element["offset"], 2, name + " offset");
            e.offset = {offset[0], offset[1]};
        }
        if (element.contains("size")) {
            auto size = Numbers(element["size"], 2, name + " size");
            e.size = {size[0], size[1]};
        } else {
            // Without a size the picture counts as untrimmed: a frame of [10, 20, 30, 40] gives a
            // size of 30 x 40.
            e.size = {frame[2], frame[3]};
        }
        result.emplace(name, e);
    }
    return result;
}

AtlasSource Atlas::ReadSource(const std::string& resourcePath) {
    AtlasSource source;
    source.resourcePath = resourcePath;
    auto text = Resources::LoadText(resourcePath + ".json");
    if (!text) {
        source.error = "Atlas not found: " + resourcePath;
        return source;
    }
    std::string image;
    try {
        // The JSON library's own exceptions (bad syntax, a missing key, a wrong type) end up in
        // the handler below too, beside those ParseElements throws itself.
        source.elements = ParseElements(*text, source.scale, image);
    } catch (const std::exception& e) {
        source.error = "Atlas " + resourcePath + " is malformed: " + e.what();
        return source;
    }
    // The image is named relative to the descriptor's folder: "UI.png" in "Atlases/UI_Scale2"
    // becomes "Atlases/UI.png".
    std::string folder = std::filesystem::path(resourcePath).parent_path().string();
    auto file = Resources::FileOf(folder.empty() ? image : folder + "/" + image);
    if (!file) {
        source.error =
            "Atlas " + resourcePath + " is malformed: its \"image\" leaves the resources";
        return source;
    }
    source.imageFile = *file;
    // Known at once, where a preloaded picture that cannot be decoded is only known later.
    std::error_code error;
    if (!std::filesystem::is_regular_file(source.imageFile, error))
        source.error =
            "Cannot read picture " + source.imageFile.string() + ": there is no such file";
    return source;
}

void Atlas::DecodePixels(AtlasSource& source, const std::atomic<bool>* stop) {
    // Make calls this for every source, so one that a worker already decoded, or that failed, must
    // pass through unchanged.
    if (!source.error.empty() || source.pixels)
        return;
    source.pixels.reset(Texture::DecodeFile(source.imageFile, source.error, stop));
    if (!source.pixels)
        return;
    // Done on the decoding thread, so that Make can use the constructor that does not scan the
    // pixels again.
    for (auto& [name, element] : source.elements)
        element.opaque = Texture::IsOpaque(source.pixels.get(), element.frame);
}

std::shared_ptr<Atlas> Atlas::Make(AtlasSource source) {
    DecodePixels(source);
    if (!source.error.empty()) {
        Log::Error(source.error);
        return nullptr;
    }
    auto texture = std::make_shared<Texture>(source.pixels.release(), source.imageFile,
                                             std::move(source.pixelsHold));
    return std::shared_ptr<Atlas>(new Atlas(OpacityKnown{}, source.resourcePath, std::move(texture),
                                            source.scale, std::move(source.elements)));
}

std::shared_ptr<Atlas> Atlas::Load(const std::string& resourcePath) {
    return Make(ReadSource(resourcePath));
}

// The pointer leads into the atlas's own map, so it is good only while the atlas lives; null when
// the name is unknown.
const AtlasElement* Atlas::FindElement(const std::string& elementName) const {
    auto it = _elements.find(elementName);
    return it == _elements.end() ? nullptr : &it->second;
}

}  // namespace engine
