/*
 * Keeps kCount buffers in one shared memory block and hands out the first that is free. Make maps
 * the block and marks each buffer wholly stale; Prepare copies the stale parts from the canvas and
 * marks the buffer held; the release listener clears that mark. Until then Prepare passes the
 * buffer over.
 */
#include "ShmBuffers.h"

#include <wayland-client.h>

#include <sys/mman.h>
#include <unistd.h>

namespace {

const wl_buffer_listener bufferListener = {
    [](void* data, wl_buffer* buffer) {
        auto* held = static_cast<bool*>(data);
        *held = false;
        (void)buffer;
    },
};

}  // namespace

bool ShmBuffers::Make(wl_shm* shm, wl_event_queue* queue, int width, int height) {
    Destroy();
    const std::size_t stride = std::size_t(width) * 4, one = stride * std::size_t(height);
    FSize = one * kCount;
    int fd = memfd_create("quenstrel-window", MFD_CLOEXEC);
    if (fd < 0) return false;
    if (ftruncate(fd, static_cast<off_t>(FSize)) != 0) {
        close(fd);
        return false;
    }
    void* memory = mmap(nullptr, FSize, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (memory == MAP_FAILED) {
        close(fd);
        return false;
    }
    FMemory = memory;
    wl_shm_pool* pool = wl_shm_create_pool(shm, fd, static_cast<int>(FSize));
    // The mapping and the pool keep the memory alive without this descriptor.
    close(fd);
    for (int i = 0; i < kCount; ++i) {
        Buffer& buffer = FBuffers[i];
        buffer.Proxy = wl_shm_pool_create_buffer(pool, static_cast<int>(one * i), width, height,
                                                 static_cast<int>(stride), WL_SHM_FORMAT_XRGB8888);
        wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(buffer.Proxy), queue);
        // The listener gets the address of Held, so the Buffer must not move while its proxy
        // lives; FBuffers is a fixed array.
        wl_buffer_add_listener(buffer.Proxy, &bufferListener, &buffer.Held);
        buffer.Pixels = reinterpret_cast<std::uint32_t*>(static_cast<char*>(memory) + one * i);
        buffer.Held = false;
        buffer.Stale.Clear();
        buffer.Stale.Add(TRect{0, 0, width, height});
    }
    wl_shm_pool_destroy(pool);
    return true;
}

void ShmBuffers::Destroy() {
    for (Buffer& buffer : FBuffers) {
        if (buffer.Proxy) wl_buffer_destroy(buffer.Proxy);
        buffer = Buffer{};
    }
    if (FMemory) munmap(FMemory, FSize);
    FMemory = nullptr;
    FSize = 0;
}

wl_buffer* ShmBuffers::Prepare(const PixelCanvas& canvas, const DamageList& changed) {
    // Every buffer notes the change, held ones too, so one that skips several frames still catches
    // up on all of them.
    for (Buffer& buffer : FBuffers) buffer.Stale.Add(changed);
    for (Buffer& buffer : FBuffers) {
        if (buffer.Held || !buffer.Proxy) continue;
        for (const TRect& rect : buffer.Stale) CopyToBuffer(canvas, rect, buffer.Pixels);
        buffer.Stale.Clear();
        buffer.Held = true;
        return buffer.Proxy;
    }
    return nullptr;
}
