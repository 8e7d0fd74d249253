#pragma once
// A small strict XML reader for a compositor's configuration file (labwc's
// rc.xml): elements, attributes, text, comments, CDATA and the five predefined
// and numeric character references. No DOCTYPE and so no entities of the file's
// own; bounded in size, depth and count. A file that breaks the rules is read as
// nothing, never in part.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kilopix::libinput_source {

struct XmlElement {
    std::string name;
    std::vector<std::pair<std::string, std::string>> attributes; // in order, names unique
    std::string text; // the element's own character data, references resolved
    std::vector<XmlElement> children;
};

// rc.xml is read on the bar's thread: at these bounds it takes a few milliseconds.
struct XmlLimits {
    std::size_t maxBytes = 1024 * 1024;
    int maxDepth = 32;
    std::size_t maxElements = 20'000;
    std::size_t maxAttributes = 20'000; // in the whole document
};

// The root element, or nothing when the text is not one well-formed document.
std::optional<XmlElement> parseXml(std::string_view text, const XmlLimits& limits = {});

} // namespace kilopix::libinput_source
