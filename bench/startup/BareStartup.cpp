// The yardstick of the game's start-up: the least a program on the same platform does before
// its first picture. It opens SDL (a window, or an off-screen picture with the software
// renderer when headless, as the game does), opens OpenAL (the null output when headless),
// decodes one PNG atlas with SDL_image, turns it into a texture, draws one frame, says so on its
// standard output and exits.
//   quoxle-bare-startup [--headless] [--width W] [--height H] ATLAS.png
#include <AL/al.h>
#include <AL/alc.h>
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

int Fail(const char* what) {
    std::fprintf(stderr, "quoxle-bare-startup: %s: %s\n", what, SDL_GetError());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    bool headless = false;
    int width = 540, height = 960;
    const char* atlas = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--headless") == 0) {
            headless = true;
        } else if (std::strcmp(argv[i], "--width") == 0 && i + 1 < argc) {
            width = std::atoi(argv[++i]);
        } else if (std::strcmp(argv[i], "--height") == 0 && i + 1 < argc) {
            height = std::atoi(argv[++i]);
        } else {
            atlas = argv[i];
        }
    }
    if (!atlas || width <= 0 || height <= 0) {
        std::fputs("usage: quoxle-bare-startup [--headless] [--width W] [--height H] ATLAS.png\n",
                   stderr);
        return 2;
    }

    if (SDL_Init(headless ? SDL_INIT_EVENTS : SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        return Fail("SDL_Init");
    IMG_Init(IMG_INIT_PNG);
    SDL_Window* window = nullptr;
    SDL_Surface* screen = nullptr;
    SDL_Renderer* renderer = nullptr;
    if (headless) {
        screen = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
        renderer = screen ? SDL_CreateSoftwareRenderer(screen) : nullptr;
    } else {
        window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                  height, SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_RESIZABLE);
        if (window)
            renderer = SDL_CreateRenderer(window, -1,
                                          SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
        if (window && !renderer)
            renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!renderer)
        return Fail("renderer");

    if (headless)
        setenv("ALSOFT_DRIVERS", "null", 1);
    ALCdevice* device = alcOpenDevice(nullptr);
    ALCcontext* context = device ? alcCreateContext(device, nullptr) : nullptr;
    if (context)
        alcMakeContextCurrent(context);

    SDL_Surface* pixels = IMG_Load(atlas);
    if (!pixels)
        return Fail(atlas);
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, pixels);
    SDL_FreeSurface(pixels);
    if (!texture)
        return Fail("texture");

    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, texture, nullptr, nullptr);
    SDL_RenderPresent(renderer);
    SDL_PumpEvents();
    // The moment the first picture is shown, for the timer.
    std::puts("shown");
    std::fflush(stdout);

    SDL_DestroyTexture(texture);
    if (context) {
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(context);
    }
    if (device)
        alcCloseDevice(device);
    SDL_DestroyRenderer(renderer);
    if (window)
        SDL_DestroyWindow(window);
    if (screen)
        SDL_FreeSurface(screen);
    IMG_Quit();
    SDL_Quit();
    return 0;
}
