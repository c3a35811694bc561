// The emulator's configuration and state files: JSON documents read and written with
// nlohmann-json. Objects keep their members in file order, so that a file's first fault is the
// one reported. Reading never throws: a document that does not parse gives a message instead.
#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

namespace apsim {

using Json = nlohmann::ordered_json;

// Parses a whole document (// and /* */ comments allowed). On failure returns false and sets
// error ("line N: ...").
bool ParseJson(std::string_view text, Json& out, std::string& error);

// Reads a file and parses it.
bool ReadJsonFile(const std::string& path, Json& out, std::string& error);

// A value's text, or nullptr when it is not a string.
inline const std::string* TextOf(const Json& v)
{
    return v.get_ptr<const std::string*>();
}

// A value's number (integer or not), or false when it is not a number.
inline bool NumberOf(const Json& v, double& out)
{
    if (!v.is_number()) {
        return false;
    }
    out = v.get<double>();
    return true;
}

// An object's member, or nullptr when v is no object or has no such member.
inline const Json* MemberOf(const Json& v, const char* key)
{
    if (!v.is_object()) {
        return nullptr;
    }
    const auto it = v.find(key);
    return it == v.end() ? nullptr : &*it;
}

// Compact text when indent < 0, otherwise pretty-printed. Bytes that are not UTF-8 are replaced,
// never thrown about.
std::string DumpJson(const Json& v, int indent = -1);

// Writes text to a file atomically (temporary file beside it, then rename).
bool WriteFileAtomic(const std::string& path, const std::string& text);

} // namespace apsim
