/* minimal_drag_wayland <picture.bmp>
 *
 * The Wayland yardstick for the drag benchmark: the least a drag step
 * allows for a client that draws straight to its window while the
 * compositor owns the buffers it shows. An xdg-shell window laid out like
 * the program's, a picture of its own in memory (the truth), two wl_shm
 * buffers; the first configure draws the same frame as the program's (the
 * picture, the button with its caption through FreeType and fontconfig)
 * and the scene. While a button is held, each motion copies the picture
 * once and draws three one-pixel lines into the picture, then copies the
 * changed rectangle into a free buffer (each buffer keeps what it lacks),
 * damages it and commits; with both buffers held the commit waits for a
 * release, which arrives on a queue of its own.
 */
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <linux/input-event-codes.h>
#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "xdg-shell-client-protocol.h"

// Drawing goes to an ordinary memory canvas, and commit() is the one path from there to the shared
// buffers. Each drawing helper except caption() widens one "changed" rectangle, which commit()
// folds into both buffers' stale areas before it looks for one that is not held. The first
// configure event creates the buffers and draws the first frame, so nothing is attached earlier.
// After that, pointer motion drives step() and commit(), while the loop in main() retries a commit
// that found both buffers held.
enum {
	WinW = 696, WinH = 480,
	PicW = 301, PicH = 167,
	ImageX = 368, ImageY = 26,
	ButtonX = 448, ButtonY = 256, ButtonW = 121, ButtonH = 57,
	CopyX = 60, CopyY = 120,
	LineTop = 100, LineLength = 200,
};

static const uint32_t bg = 0xF0F0F0, red = 0xFF0000, blue = 0x0000FF;
// Row-major, one 0xRRGGBB value per pixel: (x, y) is at y * WinW + x. Because the canvas starts as
// bg, the button's face needs no fill of its own.
static std::vector<uint32_t> canvas(WinW * WinH, bg), picture(PicW * PicH);
static int redx = 100, bluex = 120;
static bool dragging, configured, pendingcommit, closing;
static wl_compositor *compositor;
static wl_shm *shm;
static xdg_wm_base *wmbase;
static wl_seat *seat;
static wl_surface *surface;
static wl_event_queue *bufferqueue;

// Half-open: x1 and y1 lie just outside, so x1 - x0 is the width.
struct Rect { int x0, y0, x1, y1; };
static Rect changed;  /* since the last commit; empty: x0 >= x1 */
// stale bounds the area where pixels may lag behind the canvas; held lasts from a commit until the
// compositor's release event.
static struct Buffer { wl_buffer *proxy; uint32_t *pixels; bool held; Rect stale; } buffers[2];

static void
die(const char *msg)
{
	fprintf(stderr, "minimal_drag_wayland: %s\n", msg);
	exit(1);
}

// The bounding box of both. An empty operand must be skipped, or {0, 0, 0, 0} would stretch the
// result to the origin. The picture copy {60, 120, 361, 287} and a line {100, 100, 101, 300} give
// {60, 100, 361, 300}.
static Rect
unite(Rect a, Rect b)
{
	if (a.x0 >= a.x1) return b;
	if (b.x0 >= b.x1) return a;
	return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

static void
fill(int x, int y, int w, int h, uint32_t colour)
{
	for (int r = y; r < y + h; r++)
		std::fill(&canvas[r * WinW + x], &canvas[r * WinW + x + w], colour);
	changed = unite(changed, {x, y, x + w, y + h});
}

static void
copypicture(int x, int y)
{
	// Row by row, since a picture row is 301 pixels and a canvas row 696.
	for (int r = 0; r < PicH; r++)
		memcpy(&canvas[(y + r) * WinW + x], &picture[r * PicW], PicW * 4);
	changed = unite(changed, {x, y, x + PicW, y + PicH});
}

static void
line(int x, uint32_t colour)
{
	fill(x, LineTop, 1, LineLength, colour);
}

static uint32_t
le32(const std::vector<unsigned char> &d, size_t at)
{
	// Only the top byte needs the cast: shifted by 24 as an int it could reach the sign bit.
	return d[at] | d[at + 1] << 8 | d[at + 2] << 16 | (uint32_t)d[at + 3] << 24;
}

static void
loadpicture(const char *path)
{
	FILE *f = fopen(path, "rb");
	if (!f)
		die("cannot open the picture");
	std::vector<unsigned char> d;
	for (int c; (c = fgetc(f)) != EOF;)
		d.push_back((unsigned char)c);
	fclose(f);
	// BMP rows are padded to four bytes: 301 * 3 = 903 becomes 904.
	const size_t stride = (PicW * 3 + 3) & ~3u;
	// The size test comes first so that the header reads after it stay inside the data. A top-down
	// file stores a negative height and is refused here.
	if (d.size() < 54 || d[0] != 'B' || d[1] != 'M' || le32(d, 18) != PicW || le32(d, 22) != PicH ||
	    (le32(d, 28) & 0xffff) != 24 || le32(d, 30) != 0 || d.size() < le32(d, 10) + stride * PicH)
		die("the picture is not a 301x167 uncompressed 24-bit BMP");
	for (int y = 0; y < PicH; y++) {
		// The file's last row is the picture's top one: y = 0 reads at 904 * 166 = 150064 bytes
		// past the pixel offset. Its bytes run blue, green, red.
		const unsigned char *row = &d[le32(d, 10) + stride * (PicH - 1 - y)];
		for (int x = 0; x < PicW; x++)
			picture[y * PicW + x] = row[3 * x + 2] << 16 | row[3 * x + 1] << 8 | row[3 * x];
	}
}

// a * b / 255, rounded, without a division, for values up to 255. For 240 and 155: t = 37200 + 128
// = 37328, t >> 8 = 145, and 37473 >> 8 = 146 (exactly 145.88).
static uint32_t
mul(uint32_t a, uint32_t b)
{
	uint32_t t = a * b + 0x80;
	return (t + (t >> 8)) >> 8;
}

/* The caption in black through FreeType, the font fontconfig matches. */
static void
caption(void)
{
	// The glyphs are written straight to the canvas without touching "changed", so this relies on
	// bevel() having already covered the button's rectangle.
	FcInit();
	FcPattern *p = FcNameParse((const FcChar8 *)"MS Sans Serif:pixelsize=11:weight=medium:slant=roman");
	// fontconfig expects both substitutions to be made on a pattern before it is matched.
	FcConfigSubstitute(nullptr, p, FcMatchPattern);
	FcDefaultSubstitute(p);
	FcResult result;
	FcPattern *m = FcFontMatch(nullptr, p, &result);
	FcChar8 *file;
	if (!m || FcPatternGetString(m, FC_FILE, 0, &file) != FcResultMatch)
		die("no font can stand in for MS Sans Serif");
	FT_Library library;
	FT_Face face;
	if (FT_Init_FreeType(&library) || FT_New_Face(library, (const char *)file, 0, &face))
		die("FreeType cannot open the font");
	// Sizes are in 1/64 point, and a zero resolution means 72 dpi, where 11 points are 11 pixels.
	FT_Set_Char_Size(face, 0, 11 * 64, 0, 0);
	const char text[] = "Draw Lines";
	// A first pass only measures, so that the text can be centred. It uses the same hinting target
	// and rounding as the drawing pass, which keeps the two widths equal.
	int width = 0;
	for (const char *c = text; *c; c++) {
		FT_Load_Char(face, (unsigned char)*c, FT_LOAD_TARGET_LIGHT);
		width += (int)((face->glyph->advance.x + 32) >> 6);
	}
	int ascent = (int)(face->size->metrics.ascender >> 6), descent = (int)(-(face->size->metrics.descender >> 6));
	// With a width of 51, ascent 11 and descent 3, pen is 448 + 35 = 483 and baseline 256 + 21 +
	// 11 = 288.
	int pen = ButtonX + (ButtonW - width) / 2, baseline = ButtonY + (ButtonH - ascent - descent) / 2 + ascent;
	for (const char *c = text; *c; c++) {
		FT_Load_Char(face, (unsigned char)*c, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT);
		const FT_Bitmap &b = face->glyph->bitmap;
		for (unsigned y = 0; y < b.rows; y++)
			for (unsigned x = 0; x < b.width; x++) {
				uint32_t a = b.buffer[y * b.pitch + x];
				// bitmap_top counts upwards from the baseline while canvas rows grow downwards,
				// hence the subtraction.
				uint32_t &d = canvas[(baseline - face->glyph->bitmap_top + y) * WinW + pen + face->glyph->bitmap_left + x];
				uint32_t rest = 255 - a;
				// Black adds nothing to the blend, so each channel is just scaled by the uncovered
				// share: coverage 100 turns 240 into 146.
				d = mul(d >> 16 & 0xff, rest) << 16 | mul(d >> 8 & 0xff, rest) << 8 | mul(d & 0xff, rest);
			}
		pen += (int)((face->glyph->advance.x + 32) >> 6);
	}
	FT_Done_Face(face);
	FT_Done_FreeType(library);
	FcPatternDestroy(m);
	FcPatternDestroy(p);
}

// The top and left strips stop one pixel short, leaving the top-right and bottom-left corners to
// bottomright. At inset 0 the top strip covers x 448 to 567 and the right one x 568.
static void
bevel(int inset, uint32_t topleft, uint32_t bottomright)
{
	int x = ButtonX + inset, y = ButtonY + inset, w = ButtonW - 2 * inset, h = ButtonH - 2 * inset;
	fill(x, y, w - 1, 1, topleft);
	fill(x, y, 1, h - 1, topleft);
	fill(x, y + h - 1, w, 1, bottomright);
	fill(x + w - 1, y, 1, h, bottomright);
}

static void
firstframe(void)
{
	copypicture(ImageX, ImageY);
	bevel(0, 0xFFFFFF, 0x696969);
	bevel(1, 0xE3E3E3, 0xA0A0A0);
	caption();
	copypicture(CopyX, CopyY);
	line(redx, red);
	line(bluex, blue);
}

// The copy reaches only rows 120 to 286, so the old red line must also be erased for its ends in
// rows 100 to 119 and 287 to 299. Red stops one pixel short of blue: x = 130 with blue at 120
// gives 119. Blue is redrawn because the copy painted over it.
static void
step(int x)
{
	copypicture(CopyX, CopyY);
	line(redx, bg);
	redx = x < bluex ? x : bluex - 1;
	line(redx, red);
	line(bluex, blue);
}

static const wl_buffer_listener bufferlistener = {
	[](void *data, wl_buffer *) { static_cast<Buffer *>(data)->held = false; },
};

static void
makebuffers(void)
{
	const size_t one = WinW * WinH * 4;
	int fd = memfd_create("minimal_drag_wayland", MFD_CLOEXEC);
	if (fd < 0 || ftruncate(fd, (off_t)(one * 2)) != 0)
		die("no memory for the buffers");
	char *memory = (char *)mmap(nullptr, one * 2, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
	if (memory == MAP_FAILED)
		die("cannot map the buffers");
	wl_shm_pool *pool = wl_shm_create_pool(shm, fd, (int)(one * 2));
	for (int i = 0; i < 2; i++) {
		buffers[i].proxy = wl_shm_pool_create_buffer(pool, (int)(one * i), WinW, WinH, WinW * 4, WL_SHM_FORMAT_XRGB8888);
		// Set before the buffer is ever attached, so that no release event can land on the default
		// queue.
		wl_proxy_set_queue((wl_proxy *)buffers[i].proxy, bufferqueue);
		wl_buffer_add_listener(buffers[i].proxy, &bufferlistener, &buffers[i]);
		buffers[i].pixels = (uint32_t *)(memory + one * i);
		// Neither buffer holds a frame yet, so the first copy into each is a full one.
		buffers[i].stale = {0, 0, WinW, WinH};
	}
	// The buffers keep the pool's memory alive, and the mapping outlasts the descriptor.
	wl_shm_pool_destroy(pool);
	close(fd);
}

/* Shows what changed, or waits for a free buffer to do so. */
static void
commit(void)
{
	if (!configured || changed.x0 >= changed.x1)
		return;
	// Held buffers are included, as they miss this change too. Doing it again on a retry is
	// harmless, since uniting the same area twice adds nothing.
	for (Buffer &b : buffers)
		b.stale = unite(b.stale, changed);
	for (Buffer &b : buffers) {
		if (b.held)
			continue;
		for (int y = b.stale.y0; y < b.stale.y1; y++)
			memcpy(&b.pixels[y * WinW + b.stale.x0], &canvas[y * WinW + b.stale.x0], (b.stale.x1 - b.stale.x0) * 4);
		b.stale = {0, 0, 0, 0};
		b.held = true;
		wl_surface_attach(surface, b.proxy, 0, 0);
		// The damage is what differs from the last frame shown, which can be less than the stale
		// area just copied.
		wl_surface_damage_buffer(surface, changed.x0, changed.y0, changed.x1 - changed.x0, changed.y1 - changed.y0);
		wl_surface_commit(surface);
		changed = {0, 0, 0, 0};
		pendingcommit = false;
		return;
	}
	// "changed" is kept, so motions that arrive meanwhile merge into a single later frame.
	pendingcommit = true;
}

static const xdg_wm_base_listener wmbaselistener = {
	[](void *, xdg_wm_base *base, uint32_t serial) { xdg_wm_base_pong(base, serial); },
};

static const xdg_surface_listener xdgsurfacelistener = {
	[](void *, xdg_surface *s, uint32_t serial) {
		xdg_surface_ack_configure(s, serial);
		if (!configured) {
			configured = true;
			makebuffers();
			firstframe();
		}
		// commit() returns early when nothing changed, and the acknowledgement takes effect only
		// with a surface commit.
		if (changed.x0 >= changed.x1)
			wl_surface_commit(surface);  /* applies the acked state */
		commit();
	},
};

static const xdg_toplevel_listener toplevellistener = {
	[](void *, xdg_toplevel *, int32_t, int32_t, wl_array *) {},
	[](void *, xdg_toplevel *) { closing = true; },
	[](void *, xdg_toplevel *, int32_t, int32_t) {},
	[](void *, xdg_toplevel *, wl_array *) {},
};

// Entries are matched by position, so the empty handlers must stay in the protocol's order.
static const wl_pointer_listener pointerlistener = {
	[](void *, wl_pointer *, uint32_t, wl_surface *, wl_fixed_t, wl_fixed_t) {},
	[](void *, wl_pointer *, uint32_t, wl_surface *) {},
	[](void *, wl_pointer *, uint32_t, wl_fixed_t x, wl_fixed_t) {
		if (dragging) {
			step(wl_fixed_to_int(x));
			commit();
		}
	},
	[](void *, wl_pointer *, uint32_t, uint32_t, uint32_t button, uint32_t state) {
		if (button == BTN_LEFT)
			dragging = state == WL_POINTER_BUTTON_STATE_PRESSED;
	},
	[](void *, wl_pointer *, uint32_t, uint32_t, wl_fixed_t) {},
	[](void *, wl_pointer *) {},
	[](void *, wl_pointer *, uint32_t) {},
	[](void *, wl_pointer *, uint32_t, uint32_t) {},
	[](void *, wl_pointer *, uint32_t, int32_t) {},
	[](void *, wl_pointer *, uint32_t, int32_t) {},
};

static const wl_seat_listener seatlistener = {
	[](void *, wl_seat *s, uint32_t caps) {
		static wl_pointer *pointer;
		// Capabilities can be announced again; the static pointer prevents a second one from being
		// created.
		if ((caps & WL_SEAT_CAPABILITY_POINTER) && !pointer) {
			pointer = wl_seat_get_pointer(s);
			wl_pointer_add_listener(pointer, &pointerlistener, nullptr);
		}
	},
	[](void *, wl_seat *, const char *) {},
};

static const wl_registry_listener registrylistener = {
	[](void *, wl_registry *r, uint32_t name, const char *interface, uint32_t) {
		if (!strcmp(interface, wl_compositor_interface.name))
			compositor = (wl_compositor *)wl_registry_bind(r, name, &wl_compositor_interface, 4);
		else if (!strcmp(interface, wl_shm_interface.name))
			shm = (wl_shm *)wl_registry_bind(r, name, &wl_shm_interface, 1);
		else if (!strcmp(interface, xdg_wm_base_interface.name)) {
			wmbase = (xdg_wm_base *)wl_registry_bind(r, name, &xdg_wm_base_interface, 2);
			xdg_wm_base_add_listener(wmbase, &wmbaselistener, nullptr);
		} else if (!strcmp(interface, wl_seat_interface.name) && !seat) {
			seat = (wl_seat *)wl_registry_bind(r, name, &wl_seat_interface, 5);
			wl_seat_add_listener(seat, &seatlistener, nullptr);
		}
	},
	[](void *, wl_registry *, uint32_t) {},
};

int
main(int argc, char *argv[])
{
	if (argc != 2)
		die("usage: minimal_drag_wayland <picture.bmp>");
	loadpicture(argv[1]);
	wl_display *display = wl_display_connect(nullptr);
	if (!display)
		die("cannot connect to the compositor");
	bufferqueue = wl_display_create_queue(display);
	wl_registry_add_listener(wl_display_get_registry(display), &registrylistener, nullptr);
	// Waits until the globals announced so far have been bound, which the check below depends on.
	wl_display_roundtrip(display);
	if (!compositor || !shm || !wmbase)
		die("the compositor lacks wl_compositor, wl_shm or xdg_wm_base");
	surface = wl_compositor_create_surface(compositor);
	xdg_surface *xs = xdg_wm_base_get_xdg_surface(wmbase, surface);
	xdg_surface_add_listener(xs, &xdgsurfacelistener, nullptr);
	xdg_toplevel *toplevel = xdg_surface_get_toplevel(xs);
	xdg_toplevel_add_listener(toplevel, &toplevellistener, nullptr);
	xdg_toplevel_set_title(toplevel, "minimal_drag_wayland");
	xdg_toplevel_set_app_id(toplevel, "org.quenstrel.minimal_drag_wayland");
	// A commit without a buffer asks for the first configure event, which starts the drawing.
	wl_surface_commit(surface);
	while (!closing) {
		// Reading can be prepared only while the default queue is empty. A successful prepare must
		// end in a read or a cancel.
		while (wl_display_prepare_read(display) != 0)
			wl_display_dispatch_pending(display);
		// Requests must go out before the poll, or the loop could sleep waiting for replies to
		// requests never sent.
		wl_display_flush(display);
		pollfd fd = {wl_display_get_fd(display), POLLIN, 0};
		if (poll(&fd, 1, -1) < 0 && errno != EINTR) {
			wl_display_cancel_read(display);
			die("poll failed");
		}
		if (wl_display_read_events(display) < 0)
			die("lost the compositor");
		// Releases are dispatched after input, so the retry below sees both the newest canvas and
		// any buffer just freed.
		if (wl_display_dispatch_pending(display) < 0 || wl_display_dispatch_queue_pending(display, bufferqueue) < 0)
			die("lost the compositor");
		if (pendingcommit)
			commit();
	}
	wl_display_disconnect(display);
	return 0;
}
