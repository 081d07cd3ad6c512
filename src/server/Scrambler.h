#pragma once

#include "model/AnswerScrambler.h"

namespace server {

// The service scrambles its answers as the client unscrambles them: one class for both.
using Scrambler = AnswerScrambler;

}  // namespace server
