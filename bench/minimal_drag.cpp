/* minimal_drag <picture.bmp>
 *
 * The yardstick for the drag benchmark: the least drawing a drag step
 * allows, in raw Xlib. A window laid out like the program's, its picture
 * uploaded once to a server-side pixmap, the scene drawn on the first
 * expose with the red line selected; while a button is held, each
 * MotionNotify copies the picture once and draws three one-pixel lines:
 * four requests, since each colour has a GC of its own.
 */
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

enum {
	WinX = 192, WinY = 114, WinW = 696, WinH = 480,
	PicW = 301, PicH = 167,
	ImageX = 368, ImageY = 26,     /* where the program shows its picture */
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
	if (argc != 2)
		die("usage: minimal_drag <picture.bmp>");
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
	picture = loadpicture(argv[1], visual, depth);
	XMapWindow(dpy, win);

	for (XEvent ev;;) {
		XNextEvent(dpy, &ev);
		switch (ev.type) {
		case Expose:
			if (ev.xexpose.count)
				break;
			XCopyArea(dpy, picture, win, gc, 0, 0, PicW, PicH, ImageX, ImageY);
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
