// SPDX-License-Identifier: GPL-3.0-or-later
// A flat table of string records embedded in the library. Each record is a
// key, flags and a list of values: key length, key bytes, flags, value
// count, then per value its length and bytes. Every number is a 32-bit
// integer in the byte order of the machine that ran the generator, so a cross
// build must generate on a host of the target's order (WebAssembly and our
// native hosts are all little endian). Readers only take views into the
// embedded bytes.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace zorel::records {

// Sequential reader over the embedded bytes; views only, no copies.
class Reader {
public:
    explicit Reader(std::string_view blob) : blob_(blob) {}

    bool done() const { return pos_ >= blob_.size(); }
    std::string_view read_string() {
        uint32_t n = read_u32();
        std::string_view s = blob_.substr(pos_, n);
        pos_ += n;
        return s;
    }
    uint32_t read_u32() {
        uint32_t v = 0;
        std::memcpy(&v, blob_.data() + pos_, sizeof v);
        pos_ += sizeof v;
        return v;
    }

private:
    std::string_view blob_;
    std::size_t pos_ = 0;
};

// Visits every record: `fn(key, flags, values)` with the values in a vector
// that is reused between records.
template <typename Fn>
void for_each(std::string_view blob, Fn&& fn) {
    Reader reader(blob);
    std::vector<std::string_view> values;
    while (!reader.done()) {
        std::string_view key = reader.read_string();
        uint32_t flags = reader.read_u32();
        uint32_t count = reader.read_u32();
        values.clear();
        for (uint32_t i = 0; i < count; ++i) values.push_back(reader.read_string());
        fn(key, flags, values);
    }
}

// Writer side, used by the table generator and by tests.
inline void append_u32(std::string& out, uint32_t v) {
    char bytes[sizeof v];
    std::memcpy(bytes, &v, sizeof v);
    out.append(bytes, sizeof v);
}

inline void append_record(std::string& out, std::string_view key, uint32_t flags,
                          const std::vector<std::string>& values) {
    append_u32(out, static_cast<uint32_t>(key.size()));
    out.append(key);
    append_u32(out, flags);
    append_u32(out, static_cast<uint32_t>(values.size()));
    for (const auto& v : values) {
        append_u32(out, static_cast<uint32_t>(v.size()));
        out.append(v);
    }
}

}  // namespace zorel::records
