#include "WebDrawQueue.h"

#include "WebPage.h"

std::int32_t* TPageDrawQueue::Next() {
    if (FCount == kCapacity) Flush();
    return FCommands.data() + kWordsPerCommand * FCount++;
}

void TPageDrawQueue::FillRect(int surface, int left, int top, int width, int height, std::uint32_t color) {
    std::int32_t* command = Next();
    command[0] = pdFillRect;
    command[1] = surface;
    command[2] = left;
    command[3] = top;
    command[4] = width;
    command[5] = height;
    command[6] = static_cast<std::int32_t>(color);
}

void TPageDrawQueue::DrawImage(int surface, int image, int sourceLeft, int sourceTop, int width, int height, int x,
                               int y) {
    std::int32_t* command = Next();
    command[0] = pdDrawImage;
    command[1] = surface;
    command[2] = image;
    command[3] = sourceLeft;
    command[4] = sourceTop;
    command[5] = width;
    command[6] = height;
    command[7] = x;
    command[8] = y;
}

void TPageDrawQueue::Flush() {
    if (FCount == 0) return;
    const int count = FCount;
    FCount = 0;
    qs_page_draw_queued(FCommands.data(), count);
}
