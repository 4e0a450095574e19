"""A connection to the X server through libX11, for what xdotool does not tell or do: the order
in which windows are stacked, a window of the test's own laid over the others, and the close
request a window manager sends."""

import ctypes
import ctypes.util
import struct
import zlib

_IS_VIEWABLE = 2
_CLIENT_MESSAGE = 33
_Z_PIXMAP = 2
_ALL_PLANES = 0xFFFFFFFF


class _WindowAttributes(ctypes.Structure):
    _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int), ("height", ctypes.c_int),
                ("border_width", ctypes.c_int), ("depth", ctypes.c_int), ("visual", ctypes.c_void_p),
                ("root", ctypes.c_ulong), ("class_", ctypes.c_int), ("bit_gravity", ctypes.c_int),
                ("win_gravity", ctypes.c_int), ("backing_store", ctypes.c_int), ("backing_planes", ctypes.c_ulong),
                ("backing_pixel", ctypes.c_ulong), ("save_under", ctypes.c_int), ("colormap", ctypes.c_ulong),
                ("map_installed", ctypes.c_int), ("map_state", ctypes.c_int), ("all_event_masks", ctypes.c_long),
                ("your_event_mask", ctypes.c_long), ("do_not_propagate_mask", ctypes.c_long),
                ("override_redirect", ctypes.c_int), ("screen", ctypes.c_void_p)]


class _ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]


class _XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.POINTER(ctypes.c_ubyte)), ("byte_order", ctypes.c_int),
                ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int)]


class _XEvent(ctypes.Union):
    _fields_ = [("xclient", _ClientMessage), ("pad", ctypes.c_long * 24)]


# A window can go between the server's list of windows and a question about it: the library's
# own handler of the error that then comes ends the whole test process.
_ERROR_HANDLER = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)
_IGNORE_ERRORS = _ERROR_HANDLER(lambda display, error: 0)


def _library():
    x11 = ctypes.CDLL(ctypes.util.find_library("X11"))
    x11.XSetErrorHandler.restype = ctypes.c_void_p
    x11.XSetErrorHandler.argtypes = [_ERROR_HANDLER]
    x11.XSetErrorHandler(_IGNORE_ERRORS)
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XDefaultRootWindow.restype = ctypes.c_ulong
    x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x11.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                               ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.POINTER(ctypes.c_ulong)),
                               ctypes.POINTER(ctypes.c_uint)]
    x11.XGetWindowAttributes.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(_WindowAttributes)]
    x11.XCreateSimpleWindow.restype = ctypes.c_ulong
    x11.XCreateSimpleWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                        ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_ulong]
    x11.XMapRaised.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
    x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    x11.XFree.argtypes = [ctypes.c_void_p]
    x11.XGetImage.restype = ctypes.POINTER(_XImage)
    x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                              ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    return x11


class XDisplay:
    """One connection to the X server, open until closed. While a test holds one, the server
    does not reset: an X server resets when its last client leaves, and a program that connects
    meanwhile is refused (its toolkit then cannot start)."""

    def __init__(self):
        self._x11 = _library()
        self._display = self._x11.XOpenDisplay(None)
        if not self._display:
            raise AssertionError("cannot connect to the X server")

    def close(self):
        self._x11.XCloseDisplay(self._display)

    def stacked(self):
        """The shown top-level windows, the lowest first (without a window manager the
        programs' windows are the root's children)."""
        self._x11.XSync(self._display, 0)
        root, parent = ctypes.c_ulong(), ctypes.c_ulong()
        children, count = ctypes.POINTER(ctypes.c_ulong)(), ctypes.c_uint()
        self._x11.XQueryTree(self._display, self._x11.XDefaultRootWindow(self._display), ctypes.byref(root),
                             ctypes.byref(parent), ctypes.byref(children), ctypes.byref(count))
        windows = [children[index] for index in range(count.value)]
        if children:
            self._x11.XFree(children)
        return [window for window in windows if self._shown(window)]

    def _shown(self, window):
        attributes = _WindowAttributes()
        return self._x11.XGetWindowAttributes(self._display, window, ctypes.byref(attributes)) and \
            attributes.map_state == _IS_VIEWABLE

    def topmost(self):
        """The shown window nothing covers; None when none is shown."""
        stacked = self.stacked()
        return stacked[-1] if stacked else None

    def cover(self, width, height):
        """Shows a window of this connection over every other at the screen's corner; its id."""
        window = self._x11.XCreateSimpleWindow(self._display, self._x11.XDefaultRootWindow(self._display), 0, 0,
                                               width, height, 0, 0, 0)
        self._x11.XMapRaised(self._display, window)
        self._x11.XSync(self._display, 0)
        return window

    def send_delete_window(self, window):
        """WM_PROTOCOLS / WM_DELETE_WINDOW to the window, as a window manager sends it."""
        event = _XEvent()
        event.xclient.type = _CLIENT_MESSAGE
        event.xclient.window = window
        event.xclient.message_type = self._x11.XInternAtom(self._display, b"WM_PROTOCOLS", 0)
        event.xclient.format = 32
        event.xclient.data[0] = self._x11.XInternAtom(self._display, b"WM_DELETE_WINDOW", 0)
        event.xclient.data[1] = 0  # CurrentTime
        self._x11.XSendEvent(self._display, window, 0, 0, ctypes.byref(event))
        self._x11.XSync(self._display, 0)

    def region(self, x, y, width, height):
        """What the screen shows in the rectangle: its rows of pixels (four bytes a pixel, blue
        first, on the test's 24-bit X server) and a row's length in bytes; nothing when it cannot
        be read."""
        root = self._x11.XDefaultRootWindow(self._display)
        image = self._x11.XGetImage(self._display, root, x, y, width, height, _ALL_PLANES, _Z_PIXMAP)
        if not image:
            return None
        stride = image.contents.bytes_per_line
        pixels = ctypes.string_at(image.contents.data, stride * image.contents.height)
        self._x11.XFree(image.contents.data)
        self._x11.XFree(image)
        return pixels, stride

    def save_screen(self, path):
        """The whole screen as a PNG file: what a stuck window said, for a person to read later.
        Reads a 24-bit screen (four bytes a pixel, blue first), as the test's X server has."""
        root = self._x11.XDefaultRootWindow(self._display)
        attributes = _WindowAttributes()
        self._x11.XGetWindowAttributes(self._display, root, ctypes.byref(attributes))
        read = self.region(0, 0, attributes.width, attributes.height)
        if not read:
            return
        width, height = attributes.width, attributes.height
        pixels, stride = read
        rows = bytearray()
        for y in range(height):
            line = pixels[y * stride:y * stride + width * 4]
            rows.append(0)
            rgb = bytearray(width * 3)
            rgb[0::3], rgb[1::3], rgb[2::3] = line[2::4], line[1::4], line[0::4]
            rows += rgb

        def chunk(kind, data):
            return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

        with open(path, "wb") as png:
            png.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
                      chunk(b"IDAT", zlib.compress(bytes(rows))) + chunk(b"IEND", b""))
