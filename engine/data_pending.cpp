// Temporary definition with empty tables so the engine links until the
// built-in data store lands.
#include "engine/data.h"

namespace zorel {

struct Data::Tables {};

Data::Data() : tables_(std::make_unique<const Tables>()) {}
Data::~Data() = default;
Data::Data(Data&&) noexcept = default;
Data& Data::operator=(Data&&) noexcept = default;

std::optional<std::string_view> Data::find_suffix(std::string_view) const { return std::nullopt; }
std::optional<std::string_view> Data::search_corrected(std::string_view) const { return std::nullopt; }
std::optional<std::span<const std::string_view>> Data::get_emoji_by_name(std::string_view) const {
    return std::nullopt;
}
std::optional<std::span<const std::string_view>> Data::get_emoji_by_bengali(std::string_view) const {
    return std::nullopt;
}
std::optional<std::string_view> Data::get_emoji_by_emoticon(std::string_view) const {
    return std::nullopt;
}

}  // namespace zorel
