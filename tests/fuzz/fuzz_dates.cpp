// Statement dates: every layout on one text, and layout detection over its lines.
#include "core/Csv.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

using namespace zentavo;

namespace {

void require(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // Across three locales, every layout is tried on the whole text. Any day that is parsed must
    // equal what Day::make builds from its year, month and day.
    for (const char* locale : {"en_US", "de_DE", "fr_FR"}) {
        DateLayout::Reader reader(locale);
        for (DateFormat layout : allCases<DateFormat>())
            if (const auto day = reader.parse(layout, text))
                require(Day::make(day->year, day->month, day->day) == day);
    }

    // Splits the text on newlines, keeping empty pieces, to serve as a column of values.
    std::vector<std::string_view> values;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= text.size(); ++i)
        if (i == text.size() || text[i] == '\n') {
            values.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    for (bool dayFirst : {false, true}) {
        const auto layouts = DateLayout::detect(values, dayFirst, "de_DE");
        // Detection can name at most every layout once.
        require(layouts.size() <= allCases<DateFormat>().size());
    }
    return 0;
}
