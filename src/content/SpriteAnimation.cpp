/*
 * Checks every number of the given range against the atlases once, at construction, so the atlases
 * must be loaded before an animation is built. The numbers are appended in ascending order, which
 * is what lets HasPicture use a binary search.
 */
#include "content/SpriteAnimation.h"

#include <algorithm>
#include <cstdio>

#include "engine/AtlasManager.h"

SpriteAnimation::SpriteAnimation(std::string givenName, std::string imagesPrefix,
                                 int firstImageIndex, int lastImageIndex, int delayInMilliseconds,
                                 int firstFrame, int lastFrame, bool loop)
    : _name(std::move(givenName)),
      _imagesPrefix(std::move(imagesPrefix)),
      _delay(delayInMilliseconds),
      _isLooping(loop),
      _firstFrame(firstFrame),
      _lastFrame(lastFrame) {
    for (int i = firstImageIndex; i <= lastImageIndex; ++i) {
        if (engine::AtlasManager::HasElement(PictureName(_imagesPrefix, i)))
            _frames.push_back(i);
    }
}

std::string SpriteAnimation::PictureName(const std::string& prefix, int n) {
    // "%04d" pads but doesn't cut: 7 gives "0007" and 12345 stays "12345". Sixteen bytes hold any
    // 32-bit int with its sign and terminator.
    char number[16];
    std::snprintf(number, sizeof number, "%04d", n);
    return prefix + number;
}

bool SpriteAnimation::HasPicture(int frame) const {
    return std::binary_search(_frames.begin(), _frames.end(), frame);
}
