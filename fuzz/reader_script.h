// The reader's side of the line for the reply fuzzer: the bytes it sends, handed out in pieces
// of a set size whenever the host reads.
#pragma once
#include <cstddef>
#include <cstdint>

namespace fuzzreader {

struct Script {
    const std::uint8_t *data = nullptr;
    std::size_t size = 0;
    std::size_t pos = 0;
    std::size_t piece = 0;  // 0: everything left at once

    std::size_t left() const { return size - pos; }
    // Copies the next piece, at most room bytes, into buf.
    std::size_t take(std::uint8_t *buf, std::size_t room);
};

Script &script();

}  // namespace fuzzreader
