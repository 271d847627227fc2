// Stops put into a recording (ZAVLIN_RECORD) where the test saw each picture: the recorder
// writes whole lines and flushes each, so the file's size when a picture was seen is the place
// of its stop.
#pragma once

#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace Zavlin::Testing {

// The file's text, read whole ("" when it is missing).
inline std::string FileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The recording with a "stop WHAT" line at each (size, WHAT), the sizes in order.
inline std::string WithStops(const std::string& recording,
                             const std::vector<std::pair<size_t, std::string>>& stops) {
    std::string out;
    size_t from = 0;
    for (const auto& [at, what] : stops) {
        out += recording.substr(from, at - from) + "stop " + what + "\n";
        from = at;
    }
    return out + recording.substr(from);
}

}  // namespace Zavlin::Testing
