#pragma once

namespace engine {

// An easing curve maps the linear progress t in [0, 1] to the eased progress, with
// f(0) = 0 and f(1) = 1.
using EasingFunction = float (*)(float);

namespace Easing {

float Linear(float t);
float QuadIn(float t);
float QuadOut(float t);
float QuadInOut(float t);
float CubicIn(float t);
float CubicOut(float t);
float CubicInOut(float t);
float SineIn(float t);
float SineOut(float t);
float SineInOut(float t);
float ExpoIn(float t);
float ExpoOut(float t);
float ExpoInOut(float t);
float CircIn(float t);
float CircOut(float t);
float CircInOut(float t);
float ElasticIn(float t);
float ElasticOut(float t);
float ElasticInOut(float t);
float BounceIn(float t);
float BounceOut(float t);
float BounceInOut(float t);

}  // namespace Easing
}  // namespace engine
