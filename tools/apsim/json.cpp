/*
 * Turns JSON text and files into documents and back. ParseJson first tries the library's
 * non-throwing parse; only when that fails does it run a second, event-driven parse with
 * ParseFault to recover a message and the place of the fault, and it prefixes a line number when
 * the message lacks one. ReadJsonFile wraps ParseJson with whole-file reading and names the path
 * in its errors. DumpJson and WriteFileAtomic handle the writing side, the latter by writing a
 * temporary file and renaming it over the target.
 */
#include "json.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace apsim {

namespace {

// Sees a document through without building it, to say where and why it does not parse: the
// non-throwing parse that builds the document only tells that it failed.
struct ParseFault final : nlohmann::json_sax<Json>
{
    std::string Message;
    std::size_t Position = 0; // characters read when the fault was found

    // Every value callback returns true, so the walk goes on to the first fault; nothing is kept.
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return true; }
    bool key(string_t&) override { return true; }
    bool end_object() override { return true; }
    bool start_array(std::size_t) override { return true; }
    bool end_array() override { return true; }

    // Returning false ends the walk at the first fault, so Message and Position describe only that
    // one.
    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& ex) override
    {
        Position = position;
        // "[json.exception.parse_error.101] parse error at line 2, column 5: syntax error ..."
        std::string what = ex.what();
        if (const auto end = what.find("] ");
            what.rfind("[json.exception.", 0) == 0 && end != std::string::npos) {
            what.erase(0, end + 2);
        }
        if (what.rfind("parse error at ", 0) == 0) {
            what.erase(0, std::string("parse error at ").size());
        }
        Message = what;
        return false;
    }
};

} // namespace

bool ParseJson(std::string_view text, Json& out, std::string& error)
{
    // Comments are skipped here as in the second parse, so both parses agree on which texts fail.
    out = Json::parse(text, nullptr, /*allow_exceptions=*/false, /*ignore_comments=*/true);
    if (!out.is_discarded()) {
        return true;
    }
    ParseFault fault;
    Json::sax_parse(text, &fault, nlohmann::detail::input_format_t::json, /*strict=*/true,
        /*ignore_comments=*/true);
    // The fallback covers a walk that ends without calling parse_error.
    error = fault.Message.empty() ? std::string("not a JSON document") : fault.Message;
    if (error.rfind("line ", 0) != 0) {
        // A number out of range is told without its place.
        const std::string_view before = text.substr(0, std::min(fault.Position, text.size()));
        error = "line " + std::to_string(1 + std::count(before.begin(), before.end(), '\n')) + ": " + error;
    }
    out = Json();
    return false;
}

bool ReadJsonFile(const std::string& path, Json& out, std::string& error)
{
    // Binary mode hands the bytes over unchanged; an open failure names the path.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open " + path;
        return false;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    if (!ParseJson(ss.str(), out, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

std::string DumpJson(const Json& v, int indent)
{
    return v.dump(indent, ' ', false, Json::error_handler_t::replace);
}

bool WriteFileAtomic(const std::string& path, const std::string& text)
{
    const std::string tmp = path + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) {
            return false;
        }
        out << text;
        if (!out) {
            return false;
        }
    }
    return std::rename(tmp.c_str(), path.c_str()) == 0;
}

} // namespace apsim
