/*
 * Turns a text script into a flat list of timed commands and plays it back frame by frame. Load
 * and ForFrames both build their text and hand it to Parse, which expands compound commands such
 * as a tap or drag into plain touches and one-frame waits. BeforeFrame then walks that list with a
 * cursor and a wait counter kept between calls, so it has to be called once per frame. Touches and
 * keys go to the application as posted input events, and a failed screenshot is remembered without
 * stopping the run.
 */
#include "engine/HeadlessScript.h"

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

#include "engine/Application.h"
#include "engine/Log.h"

namespace engine {

namespace {

// "back" and "escape" share one key, so a script can use either name. Names are matched exactly,
// in lower case.
const std::map<std::string, Key> kKeys = {
    {"escape", Key::Escape}, {"back", Key::Escape}, {"enter", Key::Enter}, {"space", Key::Space},
    {"left", Key::Left},     {"right", Key::Right}, {"up", Key::Up},       {"down", Key::Down},
};

int FramesFor(float seconds) {
    return static_cast<int>(std::ceil(seconds / Application::HEADLESS_FRAME_TIME - 1e-4f));
}

}  // namespace

// Handles one line at a time and keeps a line number in each command. Any error throws, so a
// script with a bad line yields no commands at all, even if earlier ones were already stored.
HeadlessScript HeadlessScript::Parse(const std::string& text) {
    HeadlessScript script;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        // The comment is cut before the line is split into words, so a line holding only a comment
        // counts as blank but still advances the line number.
        if (auto hash = line.find('#'); hash != std::string::npos)
            line.erase(hash);
        std::istringstream words(line);
        std::string name;
        if (!(words >> name))
            continue;
        auto fail = [&](const std::string& why) {
            throw std::runtime_error("script line " + std::to_string(number) + ": " + why);
        };
        // Since fail throws, a value is returned only after a successful, finite read.
        auto readNumber = [&](const char* what) {
            float value;
            if (!(words >> value) || !std::isfinite(value))
                fail(std::string("expected ") + what);
            return value;
        };
        Command command;
        command.line = number;
        if (name == "wait") {
            float seconds = readNumber("a number of seconds");
            if (seconds < 0)
                fail("a wait cannot be negative");
            command.frames = FramesFor(seconds);
        } else if (name == "frames") {
            float frames = readNumber("a number of frames");
            if (frames < 0 || frames != std::floor(frames))
                fail("frames must be a whole number");
            command.frames = static_cast<int>(frames);
        } else if (name == "down" || name == "move" || name == "up" || name == "tap") {
            // A tap starts as a Down here and is turned into an Up below, once its Down and wait
            // are stored.
            command.type = name == "move" ? Command::Type::Move
                           : name == "up" ? Command::Type::Up
                                          : Command::Type::Down;
            command.position.x = readNumber("X");
            command.position.y = readNumber("Y");
            if (name == "tap") {
                script._commands.push_back(command);
                // The wait puts the press and the release in different frames; without it both
                // would be posted before the same frame.
                Command wait{Command::Type::Frames, 1};
                wait.line = number;
                script._commands.push_back(wait);
                command.type = Command::Type::Up;
            }
        } else if (name == "drag") {
            // Braced initialisers are evaluated left to right, so X is read from the line before
            // Y.
            Vec2 from{readNumber("X0"), readNumber("Y0")};
            Vec2 to{readNumber("X1"), readNumber("Y1")};
            float seconds = readNumber("a number of seconds");
            if (seconds < 0)
                fail("a drag cannot last a negative time");
            // At least one step, so a drag of 0 seconds still moves to its end and does not divide
            // by zero.
            int steps = std::max(1, FramesFor(seconds));
            Command down{Command::Type::Down};
            down.position = from;
            down.line = number;
            script._commands.push_back(down);
            for (int i = 1; i <= steps; ++i) {
                Command wait{Command::Type::Frames, 1};
                wait.line = number;
                script._commands.push_back(wait);
                Command move{Command::Type::Move};
                // "drag 0 0 90 0 0.05" has 3 steps and moves to x = 30, 60 and 90, each after a
                // one-frame wait. The Up follows the last move in the same frame.
                move.position = from + (to - from) * (static_cast<float>(i) / steps);
                move.line = number;
                script._commands.push_back(move);
            }
            command.type = Command::Type::Up;
            command.position = to;
        } else if (name == "key") {
            std::string key;
            words >> key;
            auto it = kKeys.find(key);
            if (it == kKeys.end())
                fail("unknown key '" + key + "'");
            command.type = Command::Type::Key;
            command.key = it->second;
        } else if (name == "screenshot") {
            command.type = Command::Type::Screenshot;
            // Takes the rest of the line, so a file name may contain spaces. Trailing white space,
            // including the carriage return of a Windows line end, is stripped next.
            std::getline(words >> std::ws, command.file);
            while (!command.file.empty() &&
                   std::isspace(static_cast<unsigned char>(command.file.back())))
                command.file.pop_back();
            if (command.file.empty())
                fail("screenshot needs a file name");
        } else if (name == "quit") {
            command.type = Command::Type::Quit;
        } else {
            fail("unknown command '" + name + "'");
        }
        std::string extra;
        // A screenshot has already consumed its whole line; every other command must have used up
        // its words by now.
        if (command.type != Command::Type::Screenshot && (words >> extra)) {
            fail("unexpected '" + extra + "'");
        }
        // For a tap or drag this adds just the closing Up, as the earlier parts are already in the
        // list.
        script._commands.push_back(command);
    }
    return script;
}

HeadlessScript HeadlessScript::Load(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in)
        throw std::runtime_error("cannot read the script " + file.string());
    std::ostringstream text;
    text << in.rdbuf();
    HeadlessScript script = Parse(text.str());
    // Fixes the folder at load time, so a later change of the current folder does not move
    // relative screenshots.
    script.SetBaseFolder(std::filesystem::current_path());
    return script;
}

// Goes through Parse like a script file, but sets no base folder, so a relative file name is
// passed on as it is. A negative count becomes 0 frames.
HeadlessScript HeadlessScript::ForFrames(int frames, const std::string& screenshot) {
    std::string text = "frames " + std::to_string(std::max(frames, 0)) + "\n";
    if (!screenshot.empty())
        text += "screenshot " + screenshot + "\n";
    return Parse(text + "quit\n");
}

void HeadlessScript::BeforeFrame(Application& application) {
    // These frames belong to a wait begun in an earlier call, so no command is due.
    if (_waitFrames > 0) {
        --_waitFrames;
        return;
    }
    while (_next < _commands.size()) {
        const Command& command = _commands[_next++];
        switch (command.type) {
            case Command::Type::Frames:
                if (command.frames > 0) {
                    // The frame about to run is the first of the wait, hence the minus one.
                    // "frames 3" returns here with 2 left, the next two calls count them down, and
                    // the fourth call carries on with the next command.
                    _waitFrames = command.frames - 1;
                    return;
                }
                break;
            case Command::Type::Down:
            case Command::Type::Move:
            case Command::Type::Up: {
                InputEvent event;
                event.type = command.type == Command::Type::Down   ? InputEvent::Type::TouchDown
                             : command.type == Command::Type::Move ? InputEvent::Type::TouchMove
                                                                   : InputEvent::Type::TouchUp;
                event.position = command.position;
                application.PostInput(event);
                break;
            }
            case Command::Type::Key: {
                InputEvent event;
                event.type = InputEvent::Type::KeyDown;
                event.key = command.key;
                application.PostInput(event);
                break;
            }
            case Command::Type::Screenshot: {
                std::filesystem::path file = command.file;
                if (file.is_relative() && !_baseFolder.empty())
                    file = _baseFolder / file;
                // Works on what has been drawn so far, so a script needs a wait before a
                // screenshot to see the effect of its inputs.
                if (application.CaptureScreen(file)) {
                    Log::Info("Screenshot written to " + file.string());
                } else {
                    _succeeded = false;
                }
                break;
            }
            case Command::Type::Quit:
                application.Quit();
                return;
        }
    }
    // Reached when the commands run out without a quit; every further call ends up here again.
    application.Quit();
}

}  // namespace engine
