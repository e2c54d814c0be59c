"""Decodes single multibyte characters through the C library's iconv, so that the engine's code
tables follow the system's own conversion tables rather than those of one scripting language."""

import ctypes
import ctypes.util

_libc = ctypes.CDLL(ctypes.util.find_library("c"), use_errno=True)
_libc.iconv_open.restype = ctypes.c_void_p
_libc.iconv_open.argtypes = [ctypes.c_char_p, ctypes.c_char_p]
_libc.iconv_close.argtypes = [ctypes.c_void_p]
_libc.iconv.restype = ctypes.c_size_t
_libc.iconv.argtypes = [ctypes.c_void_p] + [ctypes.POINTER(ctypes.c_char_p), ctypes.POINTER(ctypes.c_size_t)] * 2
_FAILED = ctypes.c_size_t(-1).value


class Decoder:
    """One open conversion from an encoding to UTF-32; decode() answers the one code point the
    bytes stand for, or None when they are not exactly one character of the encoding."""

    def __init__(self, encoding):
        self._cd = _libc.iconv_open(b"UTF-32LE", encoding.encode())
        if self._cd == ctypes.c_void_p(-1).value or self._cd is None:
            raise RuntimeError(f"iconv does not know {encoding}")

    def decode(self, data):
        _libc.iconv(self._cd, None, None, None, None)
        source = ctypes.create_string_buffer(data, len(data))
        target = ctypes.create_string_buffer(16)
        source_pointer = ctypes.c_char_p(ctypes.addressof(source))
        target_pointer = ctypes.c_char_p(ctypes.addressof(target))
        source_left = ctypes.c_size_t(len(data))
        target_left = ctypes.c_size_t(16)
        result = _libc.iconv(self._cd, ctypes.byref(source_pointer), ctypes.byref(source_left),
                             ctypes.byref(target_pointer), ctypes.byref(target_left))
        if result == _FAILED or source_left.value != 0 or target_left.value != 12:
            return None
        return int.from_bytes(target.raw[:4], "little")

    def close(self):
        _libc.iconv_close(self._cd)

    def __enter__(self):
        return self

    def __exit__(self, *unused):
        self.close()
