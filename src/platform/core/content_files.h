#pragma once
// Reading content files. Every JSON file of a content folder is read by readJsonFile, and every
// file that a content value names resolves through contentFilePath, so that no value can reach
// outside the content folder.
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace ph {

using Json = nlohmann::json;

// Parses a JSON file. "" or one line: "LABEL: cannot be read (no such file?)" or
// "LABEL:LINE: not valid JSON: why" (also for numbers beyond a double's range). Never throws.
std::string readJsonFile(const std::string& file, const std::string& label, Json& out);

// The file `name` (as a content value writes it, relative to `folder` of the content folder, ""
// for the folder itself) as a path, in `path`. "" or what is wrong: an absolute path, or one that
// leads outside the content folder once "." and ".." are taken out. Symbolic links inside the
// content folder are followed: the folder's own layout is trusted like the files in it.
std::string contentFilePath(const std::string& contentDir, const std::string& folder, const std::string& name,
                            std::string& path);

}  // namespace ph
