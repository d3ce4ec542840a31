// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/spell/word_list_file.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace kolmira {

namespace {

// Streams the document and stops at the first thing that breaks the shape,
// so that no document tree is built for a large list.
class WordListShape final : public nlohmann::json_sax<nlohmann::json> {
public:
    // Keeps a reference, so the vector must outlive this object. Words are appended as they are
    // met, so after a failed parse it may hold part of a list.
    explicit WordListShape(std::vector<std::string>& words) : words_(words) {}

    std::string error;

    bool null() override { return wrongShape("null"); }
    bool boolean(bool) override { return wrongShape("a boolean"); }
    bool number_integer(number_integer_t) override { return wrongShape("a number"); }
    bool number_unsigned(number_unsigned_t) override { return wrongShape("a number"); }
    bool number_float(number_float_t, const string_t&) override { return wrongShape("a number"); }
    bool binary(binary_t&) override { return wrongShape("binary data"); }

    bool string(string_t& value) override {
        // Only depth 2 takes strings: {"a": ["b"]} yields b, while {"a": "b"} reaches here at
        // depth 1 and is refused.
        if (depth_ != 2) return wrongShape("a string");
        words_.push_back(std::move(value));
        return true;
    }
    bool start_object(std::size_t) override {
        if (depth_ != 0) return wrongShape("an object");
        depth_ = 1;
        return true;
    }
    // Member names are ignored, so a repeated name is no error and the words of both arrays are
    // kept.
    bool key(string_t&) override { return true; }
    bool end_object() override {
        depth_ = 0;
        return true;
    }
    bool start_array(std::size_t) override {
        if (depth_ != 1) return wrongShape("an array");
        depth_ = 2;
        return true;
    }
    bool end_array() override {
        // An array is accepted only directly inside the object, so closing one leads back to depth
        // 1, where another member may follow.
        depth_ = 1;
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) override {
        error = std::string("not JSON: ") + e.what();
        return false;
    }

private:
    bool wrongShape(const char* what) {
        // Indexed by depth_, so the order must match its three values.
        static const char* const places[] = {"at the top level", "as a member value",
                                             "inside an array"};
        error = std::string("wrong shape: ") + what + " " + places[depth_] +
                " (expected an object of arrays of strings)";
        return false;
    }

    std::vector<std::string>& words_;
    int depth_ = 0;  // 0 top level, 1 inside the object, 2 inside an array
};

}  // namespace

WordListFile parseWordList(const std::string& json) {
    WordListFile result;
    WordListShape shape(result.words);
    const bool ok = nlohmann::json::sax_parse(json, &shape, nlohmann::json::input_format_t::json,
                                              /*strict=*/true);
    if (!ok) {
        // A failure halfway leaves the words read before it; they are dropped so that a refused
        // list is never half used.
        result.words.clear();
        result.words.shrink_to_fit();
        result.error = shape.error.empty() ? "not JSON" : shape.error;
        return result;
    }
    result.loaded = true;
    return result;
}

WordListFile readWordListFile(const std::string& path) {
    WordListFile result;
    result.path = path;
    // With an error code, a path that cannot be examined gives false instead of an exception, and
    // the open below reports the failure.
    std::error_code error;
    if (std::filesystem::is_directory(path, error)) {
        result.error = "cannot read: it is a directory";
        return result;
    }
    // Opened at the end so that tellg() gives the size before any memory is set aside for the
    // text.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) {
        result.error = std::string("cannot open: ") + std::strerror(errno);
        return result;
    }
    const std::streamoff size = in.tellg();
    if (size < 0) {
        result.error = "cannot read";
        return result;
    }
    // The cast is sound only after the negative check above. A file of exactly maxWordListBytes is
    // still accepted.
    if (static_cast<std::size_t>(size) > maxWordListBytes) {
        result.error = "it is " + std::to_string(size) + " bytes, more than the limit of " +
                       std::to_string(maxWordListBytes);
        return result;
    }
    std::string text(static_cast<std::size_t>(size), '\0');
    in.seekg(0);
    // A file that shrank since it was measured gives a short read, which sets the stream's fail
    // state and ends here.
    if (!in.read(text.data(), size)) {
        result.error = "cannot read";
        return result;
    }
    result = parseWordList(text);
    // The assignment above replaced the whole result, path included, so the path is set again.
    result.path = path;
    return result;
}

}  // namespace kolmira
