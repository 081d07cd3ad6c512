#pragma once

#include <string>
#include <vector>

// A numbered picture sequence: the pictures are the atlas elements prefix + number written
// with four digits. Playback steps through [FirstFrame, LastFrame]; frames without a picture
// keep the picture before them on screen.
class SpriteAnimation {
public:
    // Lists the numbers firstImageIndex..lastImageIndex whose picture a loaded atlas holds.
    SpriteAnimation(std::string givenName, std::string imagesPrefix, int firstImageIndex,
                    int lastImageIndex, int delayInMilliseconds, int firstFrame, int lastFrame,
                    bool loop);

    // The picture name of frame number n: prefix + n with at least four digits.
    static std::string PictureName(const std::string& prefix, int n);

    const std::string& Name() const { return _name; }
    const std::string& ImagesPrefix() const { return _imagesPrefix; }
    int Delay() const { return _delay; }
    void SetDelay(int delayInMilliseconds) { _delay = delayInMilliseconds; }
    bool IsLooping() const { return _isLooping; }
    void SetIsLooping(bool loop) { _isLooping = loop; }
    const std::vector<int>& Frames() const { return _frames; }
    bool HasPicture(int frame) const;
    int FirstFrame() const { return _firstFrame; }
    int LastFrame() const { return _lastFrame; }

private:
    std::string _name;
    std::string _imagesPrefix;
    std::vector<int> _frames;
    int _delay;
    bool _isLooping;
    int _firstFrame;
    int _lastFrame;
};
