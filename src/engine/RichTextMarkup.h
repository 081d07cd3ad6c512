#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/TextLayout.h"

namespace engine {

// The small markup of rich texts:
//   <style text-scale='0.7' text-color='#RRGGBB'>...</style>  (nestable; either attribute)
//   <button action='Name'>...</button>  the text inside calls the target's action Name
//   <br/>  a line break (as is '\n')
//   &lt; &gt; &amp; &quot; &apos;  the characters < > & " '
// Attribute values take single or double quotes. Unknown tags are dropped with a warning;
// a '<' that opens no tag is text.
struct RichTextMarkup {
    std::vector<TextRun> runs;
    std::vector<std::string> actions;  // indexed by TextRun::action

    static RichTextMarkup Parse(std::string_view markup);
};

}  // namespace engine
