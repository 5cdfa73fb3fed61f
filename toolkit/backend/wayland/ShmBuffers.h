#pragma once
// The wl_shm buffers a window's surface shows, with what each still lacks
// of the window's picture. The compositor reads a buffer until it releases
// it; the program never writes into one it holds. Releases arrive on a
// queue of their own, so waiting for one never dispatches input.
#include "DamageList.h"
#include "PixelCanvas.h"

#include <cstddef>
#include <cstdint>

struct wl_buffer;
struct wl_event_queue;
struct wl_shm;

class ShmBuffers {
public:
    static constexpr int kCount = 2;

    ShmBuffers() = default;
    ~ShmBuffers() { Destroy(); }
    ShmBuffers(const ShmBuffers&) = delete;
    ShmBuffers& operator=(const ShmBuffers&) = delete;

    // Makes kCount buffers of the size, every one lacking all of it. False
    // where the memory could not be had.
    bool Make(wl_shm* shm, wl_event_queue* queue, int width, int height);
    void Destroy();
    bool IsMade() const { return FMemory != nullptr; }

    // Brings a free buffer up to date with the canvas, given what changed
    // since the last one shown; null while the compositor holds them all.
    wl_buffer* Prepare(const PixelCanvas& canvas, const DamageList& changed);

private:
    struct Buffer {
        wl_buffer* Proxy = nullptr;
        std::uint32_t* Pixels = nullptr;
        bool Held = false;  // by the compositor, until it releases it
        DamageList Stale;   // what the canvas shows and this buffer not yet
    };
    Buffer FBuffers[kCount];
    void* FMemory = nullptr;
    std::size_t FSize = 0;
};
