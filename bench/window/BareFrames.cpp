// The yardstick of an animated page in a window: the least a program on the same platform does
// to show one. It opens a window and a renderer as the game does (accelerated with vsync, else
// software, linear sampling), then for the given seconds draws at 60 frames a second a full-screen
// picture and as many small quads, each of its own brightness that changes every frame, in one
// batch.
//   quoxle-bare-frames [--width W] [--height H] [--quads N] [--seconds S] PICTURE.png
#include <SDL.h>
#include <SDL_image.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

namespace {

int Fail(const char* what) {
    std::fprintf(stderr, "quoxle-bare-frames: %s: %s\n", what, SDL_GetError());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    int width = 540, height = 960, quads = 333;
    double seconds = 10;
    const char* picture = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--width") == 0 && i + 1 < argc) {
            width = std::atoi(argv[++i]);
        } else if (std::strcmp(argv[i], "--height") == 0 && i + 1 < argc) {
            height = std::atoi(argv[++i]);
        } else if (std::strcmp(argv[i], "--quads") == 0 && i + 1 < argc) {
            quads = std::atoi(argv[++i]);
        } else if (std::strcmp(argv[i], "--seconds") == 0 && i + 1 < argc) {
            seconds = std::atof(argv[++i]);
        } else {
            picture = argv[i];
        }
    }
    if (!picture || width <= 0 || height <= 0 || quads < 0) {
        std::fputs(
            "usage: quoxle-bare-frames [--width W] [--height H] [--quads N] [--seconds S] "
            "PICTURE.png\n",
            stderr);
        return 2;
    }
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        return Fail("SDL_Init");
    SDL_Window* window =
        SDL_CreateWindow("bare frames", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                         height, SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_RESIZABLE);
    if (!window)
        return Fail("window");
    // Sampled as the game samples its pictures.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    SDL_Renderer* renderer =
        SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!renderer)
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer)
        return Fail("renderer");
    SDL_Surface* pixels = IMG_Load(picture);
    if (!pixels)
        return Fail(picture);
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, pixels);
    SDL_FreeSurface(pixels);
    if (!texture)
        return Fail("texture");
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);

    // Quads of 7 design units (the design's 1280 units span the height), at random places, each
    // brightening and dimming at a speed of its own; their picture is a corner of the texture.
    const float size = 7.0f * static_cast<float>(height) / 1280.0f;
    std::mt19937 random(1);
    std::uniform_real_distribution<float> unit(0, 1);
    struct Quad {
        float x, y, brightness, speed;
    };
    std::vector<Quad> quad(static_cast<size_t>(quads));
    for (Quad& q : quad)
        q = {unit(random) * (width - size), unit(random) * height, 0.3f + 0.7f * unit(random),
             0.5f * unit(random)};
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
    const float u = 16.0f / 2048, v = 16.0f / 2048;

    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    const double start = static_cast<double>(SDL_GetPerformanceCounter()) / frequency;
    double due = start;
    const double interval = 1.0 / 60;
    for (bool running = true; running;) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            if (event.type == SDL_QUIT)
                running = false;
        }
        vertices.clear();
        indices.clear();
        for (Quad& q : quad) {
            q.brightness += q.speed * static_cast<float>(interval);
            if (q.brightness >= 1 || q.brightness <= 0.3f)
                q.speed = -q.speed;
            const Uint8 b = static_cast<Uint8>(std::lround(255 * std::fmin(1, q.brightness)));
            const SDL_Color c{b, b, b, 255};
            const int base = static_cast<int>(vertices.size());
            vertices.push_back({{q.x, q.y}, c, {0, 0}});
            vertices.push_back({{q.x + size, q.y}, c, {u, 0}});
            vertices.push_back({{q.x + size, q.y + size}, c, {u, v}});
            vertices.push_back({{q.x, q.y + size}, c, {0, v}});
            for (int k : {0, 1, 2, 0, 2, 3})
                indices.push_back(base + k);
        }
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        SDL_RenderCopy(renderer, texture, nullptr, nullptr);
        SDL_RenderGeometry(renderer, texture, vertices.data(), static_cast<int>(vertices.size()),
                           indices.data(), static_cast<int>(indices.size()));
        SDL_RenderPresent(renderer);
        // Paced like the game where vsync does not block: the next frame one interval later.
        const double now = static_cast<double>(SDL_GetPerformanceCounter()) / frequency;
        if (now - start >= seconds)
            break;
        due = std::fmax(due + interval, now);
        if (due > now)
            SDL_Delay(static_cast<Uint32>((due - now) * 1000));
    }
    SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
