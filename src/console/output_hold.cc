/*
 * Keeps a writer's bytes in memory until release, then passes later ones straight through.
 */
#include "console/output_hold.h"

#include <utility>

output_hold::byte_writer output_hold::holding(byte_writer write) {
    write_ = std::move(write);
    held_ = true;
    // The writer captures this, so the hold must outlive it and stay in place.
    return [this](const char* data, std::size_t size) {
        if (!held_) return write_(data, size);
        kept_.append(data, size);
        return true;
    };
}

bool output_hold::release() {
    if (!held_) return true;
    held_ = false;
    const std::string kept = std::move(kept_);
    kept_.clear();
    return kept.empty() || write_(kept.data(), kept.size());
}
