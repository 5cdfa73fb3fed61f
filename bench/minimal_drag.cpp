/* minimal_drag [--no-caption] <picture.bmp>
 *
 * The yardstick for the drag benchmark: the least drawing a drag step
 * allows, in raw Xlib. A window laid out like the program's, its picture
 * uploaded once to a server-side pixmap, the first expose drawing the
 * same frame as the program's (the picture, the button with its caption
 * through Xft) and the scene with the red line selected; while a button
 * is held, each MotionNotify copies the picture once and draws three
 * one-pixel lines: four requests, since each colour has a GC of its own.
 * With --no-caption it opens no font and draws the button without text.
 */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/Xft/Xft.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

enum {
	WinX = 192, WinY = 114, WinW = 696, WinH = 480,
	PicW = 301, PicH = 167,
	ImageX = 368, ImageY = 26,     /* where the program shows its picture */
	ButtonX = 448, ButtonY = 256, ButtonW = 121, ButtonH = 57,
	CopyX = 60, CopyY = 120,       /* the picture copy */
	LineTop = 100, LineLength = 200,
};

static Display *dpy;
static Window win;
static GC gc, redgc, bluegc;  /* gc: picture copies and the background colour */
static Pixmap picture;
static unsigned long bg, red, blue;
static int redx = 100, bluex = 120;
static bool dragging, drawn;
static XftFont *font;          /* the caption's; none with --no-caption */
static const char caption[] = "Draw Lines";

static void
die(const char *msg)
{
	fprintf(stderr, "minimal_drag: %s\n", msg);
	exit(1);
}

static unsigned long
channel(unsigned v, unsigned long mask)
{
	int shift = 0;

	while (mask && !((mask >> shift) & 1))
		shift++;
	return ((unsigned long)v * (mask >> shift) / 255) << shift;
}

static unsigned long
pixel(Visual *v, unsigned r, unsigned g, unsigned b)
{
	return channel(r, v->red_mask) | channel(g, v->green_mask) | channel(b, v->blue_mask);
}

static uint32_t
le32(const std::vector<unsigned char> &d, size_t at)
{
	return d[at] | d[at + 1] << 8 | d[at + 2] << 16 | (uint32_t)d[at + 3] << 24;
}

/* An uncompressed 24-bit bottom-up BMP of PicW x PicH, as a pixmap. */
static Pixmap
loadpicture(const char *path, Visual *visual, int depth)
{
	FILE *f = fopen(path, "rb");
	if (!f)
		die("cannot open the picture");
	std::vector<unsigned char> d;
	for (int c; (c = fgetc(f)) != EOF;)
		d.push_back((unsigned char)c);
	fclose(f);
	const size_t stride = (PicW * 3 + 3) & ~3u;
	if (d.size() < 54 || d[0] != 'B' || d[1] != 'M' || le32(d, 18) != PicW ||
	    le32(d, 22) != PicH || (le32(d, 28) & 0xffff) != 24 || le32(d, 30) != 0 ||
	    d.size() < le32(d, 10) + stride * PicH)
		die("the picture is not a 301x167 uncompressed 24-bit BMP");

	XImage *img = XCreateImage(dpy, visual, depth, ZPixmap, 0, nullptr, PicW, PicH, 32, 0);
	if (!img)
		die("XCreateImage failed");
	img->data = (char *)malloc((size_t)img->bytes_per_line * PicH);
	for (int y = 0; y < PicH; y++) {
		const unsigned char *row = &d[le32(d, 10) + stride * (PicH - 1 - y)];
		for (int x = 0; x < PicW; x++)
			XPutPixel(img, x, y, pixel(visual, row[3 * x + 2], row[3 * x + 1], row[3 * x]));
	}
	Pixmap pm = XCreatePixmap(dpy, win, PicW, PicH, depth);
	XPutImage(dpy, pm, gc, img, 0, 0, 0, 0, PicW, PicH);
	XDestroyImage(img);
	return pm;
}

static void
line(int x, GC colour)
{
	XDrawLine(dpy, win, colour, x, LineTop, x, LineTop + LineLength);
}

static GC
colourgc(unsigned long colour)
{
	XGCValues gcv;
	gcv.graphics_exposures = False;
	gcv.cap_style = CapNotLast;  /* the line's end point is not painted */
	gcv.foreground = colour;
	return XCreateGC(dpy, win, GCGraphicsExposures | GCCapStyle | GCForeground, &gcv);
}

/* Its outer edge at `inset`: topleft along the top and left, bottomright along the others. */
static void
bevel(int inset, unsigned long topleft, unsigned long bottomright)
{
	int x = ButtonX + inset, y = ButtonY + inset, w = ButtonW - 2 * inset, h = ButtonH - 2 * inset;

	XSetForeground(dpy, gc, topleft);
	XFillRectangle(dpy, win, gc, x, y, w - 1, 1);
	XFillRectangle(dpy, win, gc, x, y, 1, h - 1);
	XSetForeground(dpy, gc, bottomright);
	XFillRectangle(dpy, win, gc, x, y + h - 1, w, 1);
	XFillRectangle(dpy, win, gc, x + w - 1, y, 1, h);
}

/* Button1 as the program draws it when it has no focus. */
static void
button(Visual *visual)
{
	bevel(0, pixel(visual, 255, 255, 255), pixel(visual, 105, 105, 105));
	bevel(1, pixel(visual, 227, 227, 227), pixel(visual, 160, 160, 160));
	XSetForeground(dpy, gc, bg);
	XFillRectangle(dpy, win, gc, ButtonX + 2, ButtonY + 2, ButtonW - 4, ButtonH - 4);
	if (!font)
		return;
	int screen = DefaultScreen(dpy);
	XftDraw *draw = XftDrawCreate(dpy, win, visual, DefaultColormap(dpy, screen));
	XRenderColor black = {0, 0, 0, 0xffff};
	XftColor colour;
	XftColorAllocValue(dpy, visual, DefaultColormap(dpy, screen), &black, &colour);
	XGlyphInfo extent;
	XftTextExtentsUtf8(dpy, font, (const FcChar8 *)caption, sizeof caption - 1, &extent);
	int height = font->ascent + font->descent;
	XftDrawStringUtf8(draw, &colour, font, ButtonX + (ButtonW - extent.xOff) / 2,
	                  ButtonY + (ButtonH - height) / 2 + font->ascent, (const FcChar8 *)caption,
	                  sizeof caption - 1);
	XftColorFree(dpy, visual, DefaultColormap(dpy, screen), &colour);
	XftDrawDestroy(draw);
}

static void
scene(void)
{
	XCopyArea(dpy, picture, win, gc, 0, 0, PicW, PicH, CopyX, CopyY);
	line(redx, redgc);
	line(bluex, bluegc);
}

/* One drag step of the red line, kept left of the blue one. */
static void
step(int x)
{
	XCopyArea(dpy, picture, win, gc, 0, 0, PicW, PicH, CopyX, CopyY);
	line(redx, gc);
	redx = x < bluex ? x : bluex - 1;
	line(redx, redgc);
	line(bluex, bluegc);
}

int
main(int argc, char *argv[])
{
	bool withcaption = argc == 2;
	if (argc != 2 && !(argc == 3 && std::string(argv[1]) == "--no-caption"))
		die("usage: minimal_drag [--no-caption] <picture.bmp>");
	if (!(dpy = XOpenDisplay(nullptr)))
		die("cannot open the display");
	int screen = DefaultScreen(dpy);
	Visual *visual = DefaultVisual(dpy, screen);
	int depth = DefaultDepth(dpy, screen);
	if (visual->c_class != TrueColor)
		die("needs a TrueColor visual");
	bg = pixel(visual, 240, 240, 240);
	red = pixel(visual, 255, 0, 0);
	blue = pixel(visual, 0, 0, 255);

	win = XCreateSimpleWindow(dpy, RootWindow(dpy, screen), WinX, WinY, WinW, WinH, 0, 0, bg);
	XStoreName(dpy, win, "minimal_drag");
	XSelectInput(dpy, win, ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask);
	Atom wmdelete = XInternAtom(dpy, "WM_DELETE_WINDOW", False);
	XSetWMProtocols(dpy, win, &wmdelete, 1);
	gc = colourgc(bg);
	redgc = colourgc(red);
	bluegc = colourgc(blue);
	picture = loadpicture(argv[argc - 1], visual, depth);
	if (withcaption && !(font = XftFontOpen(dpy, screen, XFT_FAMILY, XftTypeString, "MS Sans Serif",
	                                        XFT_PIXEL_SIZE, XftTypeDouble, 11.0, XFT_WEIGHT,
	                                        XftTypeInteger, XFT_WEIGHT_MEDIUM, XFT_SLANT,
	                                        XftTypeInteger, XFT_SLANT_ROMAN, nullptr)))
		die("no font can stand in for MS Sans Serif");
	XMapWindow(dpy, win);

	for (XEvent ev;;) {
		XNextEvent(dpy, &ev);
		switch (ev.type) {
		case Expose:
			if (ev.xexpose.count)
				break;
			XCopyArea(dpy, picture, win, gc, 0, 0, PicW, PicH, ImageX, ImageY);
			button(visual);
			if (!drawn)
				scene();
			drawn = true;
			break;
		case ButtonPress:
			dragging = true;
			break;
		case ButtonRelease:
			dragging = false;
			break;
		case MotionNotify:
			if (dragging)
				step(ev.xmotion.x);
			break;
		case ClientMessage:
			if ((Atom)ev.xclient.data.l[0] == wmdelete) {
				if (font)
					XftFontClose(dpy, font);
				XFreePixmap(dpy, picture);
				XFreeGC(dpy, gc);
				XFreeGC(dpy, redgc);
				XFreeGC(dpy, bluegc);
				XCloseDisplay(dpy);
				return 0;
			}
			break;
		}
	}
}
