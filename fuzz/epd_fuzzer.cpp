// The EPD runner on arbitrary lines, tokenized as the dispatcher does. Perft
// depths are capped at 2 (D3..D9 read as D2) and a bm operation ends the
// line before its one-second search, so that every input runs quickly. A
// malformed line throws TextError and nothing else.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/fuzz_checks.hpp"
#include "tools/epd.hpp"
#include "util/text_error.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz_init_tables();
    Tokens tokens = tokenize(std::string_view(reinterpret_cast<const char*>(data), size));
    tokens.insert(tokens.begin(), "EPD");
    for (std::size_t i = 1; i < tokens.size(); ++i) {
        std::string& op = tokens[i];
        if (op == "bm") {
            tokens.resize(i);
            break;
        }
        if (i > 4 && op.size() == 2 && op[0] == 'D' && op[1] > '2' && op[1] <= '9') op[1] = '2';
    }
    bool searched = false;
    try {
        run_epd(
            tokens,
            [&searched](const Board&, int, int) {
                searched = true;
                return NULL_MOVE;
            },
            EpdListener{});
    } catch (const TextError&) {
    }
    FUZZ_CHECK(!searched);
    return 0;
}
