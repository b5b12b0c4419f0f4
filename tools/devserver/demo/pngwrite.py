"""Writes RGB pictures as PNG files with nothing but zlib and struct, for the demo's drawing
tools (pages/, pictures/, avatars/)."""
import struct
import zlib


def png_bytes(width, height, rows):
    """`rows`: for each row a 0 filter byte, then R, G, B for each pixel."""
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b""))
