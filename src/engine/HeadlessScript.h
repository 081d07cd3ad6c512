#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/Geometry.h"
#include "engine/Key.h"

namespace engine {

class Application;

// A timed list of inputs for headless play, one command a line ('#' starts a comment):
//   wait SECONDS            let time pass (whole frames of 1/60 s, rounded up)
//   frames N                let N frames pass
//   down X Y | move X Y | up X Y    a touch at stage coordinates (design units, y up)
//   tap X Y                 down, one frame, up
//   drag X0 Y0 X1 Y1 SECONDS     down, a move every frame along the line, up
//   key escape|back|enter|space|left|right|up|down
//   screenshot FILE         writes what the last frame drew as PNG
//   quit                    ends the run (the end of the script does too)
class HeadlessScript {
public:
    struct Command {
        enum class Type { Frames, Down, Move, Up, Key, Screenshot, Quit };
        Type type = Type::Frames;
        int frames = 0;
        Vec2 position{};
        Key key = Key::Escape;
        std::string file{};
        int line = 0;
    };

    // Throws std::runtime_error naming the line of the first bad command.
    static HeadlessScript Parse(const std::string& text);
    static HeadlessScript Load(const std::filesystem::path& file);
    // "frames N, screenshot FILE, quit", for --frames and --screenshot.
    static HeadlessScript ForFrames(int frames, const std::string& screenshot);

    const std::vector<Command>& GetCommands() const { return _commands; }

    // Runs before each frame: carries out every command due now, up to the next wait.
    // Screenshots are resolved against baseFolder when relative.
    void BeforeFrame(Application& application);
    bool IsFinished() const { return _next >= _commands.size() && _waitFrames == 0; }
    void SetBaseFolder(std::filesystem::path folder) { _baseFolder = std::move(folder); }
    // False once a screenshot failed.
    bool Succeeded() const { return _succeeded; }

private:
    std::vector<Command> _commands;
    size_t _next = 0;
    int _waitFrames = 0;
    std::filesystem::path _baseFolder;
    bool _succeeded = true;
};

}  // namespace engine
