#include "engine/render/MixBuffer.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace orlim {

bool MixBuffer::fillTo(std::uint64_t need)
{
    if (need > kMaxBytes)
        return false;
    const auto bytes = static_cast<std::size_t>(need);
    if (head_ + bytes > bytes_.size()) {
        // Moving the fill costs no more than the bytes consumed before it; otherwise
        // the storage grows, with the room that keeps the next moves as rare.
        if (head_ >= fill_ || head_ + bytes > kMaxBytes) {
            if (head_ > 0 && fill_ > 0)
                std::memmove(bytes_.data(), bytes_.data() + head_, fill_);
            head_ = 0;
        }
        if (head_ + bytes > bytes_.size()) {
            // Grow geometrically so that a run of slightly longer notes does not copy
            // the buffer every time.
            const std::size_t wanted = head_ + bytes + kSpare;
            const std::size_t grown = std::max(wanted, std::min<std::size_t>(bytes_.size() * 2, kMaxBytes + kSpare));
            try {
                bytes_.resize(grown);
            } catch (const std::bad_alloc&) {
                return false;
            }
        }
    }
    if (bytes > fill_) {
        std::memset(bytes_.data() + head_ + fill_, 0, bytes - fill_);
        fill_ = bytes;
    }
    return true;
}

void MixBuffer::consume(std::size_t count)
{
    count = std::min(count, fill_);
    fill_ -= count;
    head_ = fill_ == 0 ? 0 : head_ + count;
}

} // namespace orlim
