// Pieces that several benchmark programs share: a temporary folder, the encoded
// synthetic budgets, the median of a run's samples, and a walk over every value of
// a document with simdjson's on-demand reader.
#pragma once

#include "support/Generator.h"
#include "core/Codec.h"

#include <simdjson.h>

#include <stdlib.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <system_error>
#include <vector>

namespace zentavo::bench {

// A new folder under $ZENTAVO_BENCH_DIR (a disk other than /tmp, if wanted) or the
// temporary folder, removed with everything in it at the end.
class Folder {
public:
    Folder()
    {
        const char* base = std::getenv("ZENTAVO_BENCH_DIR");
        const std::filesystem::path parent = base ? std::filesystem::path(base) : std::filesystem::temp_directory_path();
        std::string pattern = parent / "zentavo-bench-XXXXXX";
        if (::mkdtemp(pattern.data()))
            path_ = pattern;
    }
    ~Folder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// The synthetic budget of that size, encoded; made once per program.
inline const std::string& document(testing::Size size)
{
    static std::map<testing::Size, std::string> cache;
    auto it = cache.find(size);
    if (it == cache.end())
        it = cache.emplace(size, BudgetCodec::encode(testing::syntheticBudget(size))).first;
    return it->second;
}

inline double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n == 0 ? 0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Visits every value below `value`, keys and texts unescaped; a count, so that
// nothing is optimised away.
inline std::size_t visit(simdjson::ondemand::value value)
{
    std::size_t count = 1;
    switch (value.type().value()) {
    case simdjson::ondemand::json_type::object:
        for (auto field : value.get_object())
            count += field.unescaped_key().value().size() + visit(field.value());
        break;
    case simdjson::ondemand::json_type::array:
        for (auto item : value.get_array())
            count += visit(item.value());
        break;
    case simdjson::ondemand::json_type::string: count += value.get_string().value().size(); break;
    case simdjson::ondemand::json_type::number: count += std::size_t(value.get_int64().value() & 1); break;
    case simdjson::ondemand::json_type::boolean: count += value.get_bool().value(); break;
    case simdjson::ondemand::json_type::null: count += value.is_null(); break;
    }
    return count;
}

// The same over a whole document, whose top level is an object.
inline std::size_t visitDocument(simdjson::ondemand::parser& parser, const simdjson::padded_string& text)
{
    auto document = parser.iterate(text);
    std::size_t count = 0;
    for (auto field : document.get_object())
        count += field.unescaped_key().value().size() + visit(field.value());
    return count;
}

} // namespace zentavo::bench
