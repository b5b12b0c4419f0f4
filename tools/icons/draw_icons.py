#!/usr/bin/env python3
"""Draws the app's pictures: one flat SVG a name on a 24-point grid, 2-point strokes with round
ends, in the app's ink (#1D253D), accent (#A0C728), grey (#8E929E) or white; a few (the product
pictures, the badges, the big buttons) at their own size. Run from the project root:
`tools/icons/draw_icons.py [NAME ...]` writes assets/images/NAME.svg (every name without
arguments) and the list assets/images/README.md."""

import os
import sys

INK, ACCENT, GREY, WHITE, RED, GREEN, ORANGE = "#1D253D", "#A0C728", "#8E929E", "#FFFFFF", "#F53131", "#20B116", "#FF7712"

def stroke(d, colour, width=2, fill="none"):
    return f'<path d="{d}" fill="{fill}" stroke="{colour}" stroke-width="{width}" stroke-linecap="round" stroke-linejoin="round"/>'

def solid(d, colour):
    return f'<path d="{d}" fill="{colour}"/>'

def circle(cx, cy, r, colour, filled=False, width=2):
    if filled:
        return f'<circle cx="{cx}" cy="{cy}" r="{r}" fill="{colour}"/>'
    return f'<circle cx="{cx}" cy="{cy}" r="{r}" fill="none" stroke="{colour}" stroke-width="{width}"/>'

def rect(x, y, w, h, rx, colour, filled=False, width=2):
    if filled:
        return f'<rect x="{x}" y="{y}" width="{w}" height="{h}" rx="{rx}" fill="{colour}"/>'
    return f'<rect x="{x}" y="{y}" width="{w}" height="{h}" rx="{rx}" fill="none" stroke="{colour}" stroke-width="{width}"/>'

# --- The shapes (colour as the argument)
def arrow_left(c): return stroke("M15 5 L8 12 L15 19", c)
def chevron_right(c): return stroke("M9 6 L15 12 L9 18", c)
def chevron_down(c): return stroke("M6 9 L12 15 L18 9", c)
def chevron_up(c): return stroke("M6 15 L12 9 L18 15", c)
def search(c): return circle(11, 11, 6, c) + stroke("M15.5 15.5 L20 20", c)
def search_fail(c): return search(c) + stroke("M9 9 L13 13 M13 9 L9 13", RED, 1.6)
def lock(c): return rect(5, 11, 14, 9, 2, c) + stroke("M8 11 V8 a4 4 0 0 1 8 0 V11", c) + circle(12, 15.5, 1.2, c, True)
def male(c): return circle(10, 14, 5, c) + stroke("M13.5 10.5 L19 5 M14 5 H19 V10", c)
def female(c): return circle(12, 9, 5, c) + stroke("M12 14 V21 M9 18 H15", c)
def medal(c): return stroke("M8 3 L10 9 M16 3 L14 9", c) + circle(12, 15, 6, c) + solid("M12 11.8 l1 2 2.2 .3 -1.6 1.5 .4 2.2 -2-1.1 -2 1.1 .4-2.2 -1.6-1.5 2.2-.3z", c)
def helmet(c): return stroke("M4 16 a8 8 0 0 1 16 0 Z", c) + stroke("M4 16 H20 M13 8 V13 M9 16 L8 19 H16 L15 16", c)
def avatar(c): return circle(12, 12, 11, "#DCE0E8", True) + circle(12, 10, 4, WHITE, True) + solid("M5 19 a7 6 0 0 1 14 0 a9 9 0 0 1 -14 0z", WHITE)
def plus(c): return stroke("M12 5 V19 M5 12 H19", c)
def plus_box(c): return rect(3, 3, 18, 18, 4, c) + plus(c)
def minus(c): return stroke("M5 12 H19", c)
def minus_box(c): return rect(3, 3, 18, 18, 4, c) + minus(c)
def tilt(c, up): return stroke("M3 20 H21 L17 13 H7 Z", c) + stroke("M8 7 L12 3 L16 7" if up else "M8 4 L12 8 L16 4", c)
def cross(c): return stroke("M6 6 L18 18 M18 6 L6 18", c)
def cross_circle(c): return circle(12, 12, 10, c, True) + stroke("M8.5 8.5 L15.5 15.5 M15.5 8.5 L8.5 15.5", WHITE)
def trash(c): return stroke("M4 7 H20 M9 7 V4 H15 V7 M6 7 L7 20 H17 L18 7 M10 11 V16 M14 11 V16", c)
HEART = "M12 20 C5 15 3 12 3 8.5 A4.5 4.5 0 0 1 12 6.5 A4.5 4.5 0 0 1 21 8.5 C21 12 19 15 12 20 Z"
def heart(c): return stroke(HEART, c)
def heart_filled(c): return solid(HEART, c)
STAR = "M12 3 L14.7 8.6 L20.8 9.3 L16.3 13.5 L17.5 19.6 L12 16.6 L6.5 19.6 L7.7 13.5 L3.2 9.3 L9.3 8.6 Z"
def star(c): return stroke(STAR, c)
def star_filled(c): return solid(STAR, c)
def star_slash(c): return star(c) + stroke("M4 4 L20 20", c)
def bubble(c): return stroke("M4 5 H20 V16 H10 L6 20 V16 H4 Z", c)
def bubble_dots(c): return bubble(c) + circle(9, 10.5, 1, c, True) + circle(12, 10.5, 1, c, True) + circle(15, 10.5, 1, c, True)
def pen(c): return stroke("M4 20 L8 19 L19 8 L16 5 L5 16 Z M14 7 L17 10", c)
def play(c): return solid("M8 5 L19 12 L8 19 Z", c)
def play_circle(c): return circle(12, 12, 10, c) + solid("M10 8 L16 12 L10 16 Z", c)
def gear(c): return circle(12, 12, 3, c) + stroke("M12 2 V5 M12 19 V22 M2 12 H5 M19 12 H22 M4.9 4.9 L7 7 M17 17 L19.1 19.1 M4.9 19.1 L7 17 M17 7 L19.1 4.9", c) + circle(12, 12, 6.5, c)
def bell(c): return stroke("M6 17 V11 a6 6 0 0 1 12 0 V17 L19.5 18.5 H4.5 Z M10 21 H14", c)
def calendar(c): return rect(3, 5, 18, 16, 2, c) + stroke("M3 10 H21 M8 3 V7 M16 3 V7", c)
def clock(c): return circle(12, 12, 9, c) + stroke("M12 7 V12 L15 14", c)
def pin(c): return stroke("M12 21 C7 15 5 12 5 9 a7 7 0 0 1 14 0 C19 12 17 15 12 21 Z", c) + circle(12, 9, 2.5, c)
def pin_filled(c): return solid("M12 22 C7 16 5 12.5 5 9 a7 7 0 0 1 14 0 C19 12.5 17 16 12 22 Z", c) + circle(12, 9, 2.5, WHITE, True)
def locate(c): return solid("M3 11 L21 3 L13 21 L11 13 Z", c)
def flag(c): return stroke("M6 21 V3", c) + solid("M6 4 H18 L15 8 L18 12 H6 Z", c)
def refresh(c): return stroke("M20 12 a8 8 0 1 1 -2.3 -5.6 M20 4 V9 H15", c)
def eye(c): return stroke("M2 12 C5 6 19 6 22 12 C19 18 5 18 2 12 Z", c) + circle(12, 12, 3, c)
def people(c): return circle(9, 8, 3.5, c) + stroke("M2.5 20 a6.5 6 0 0 1 13 0", c) + circle(17, 9, 2.8, c) + stroke("M16 14 a5 5 0 0 1 6 5", c)
def person(c): return circle(12, 8, 4, c) + stroke("M4 21 a8 7 0 0 1 16 0", c)
def crown(c): return solid("M3 8 L8 12 L12 5 L16 12 L21 8 L19 19 H5 Z", c)
def snowflake(c): return stroke("M12 2 V22 M3.3 7 L20.7 17 M3.3 17 L20.7 7 M9.5 3.5 L12 6 L14.5 3.5 M9.5 20.5 L12 18 L14.5 20.5", c)
def mountain(c): return solid("M2 20 L9 8 L13 14 L16 10 L22 20 Z", c) + solid("M9 8 L10.8 11 L9 10.2 L7.4 11 Z", WHITE)
def compass(c): return circle(12, 12, 9, c) + solid("M15.5 8.5 L13 13 L8.5 15.5 L11 11 Z", c)
def home(c): return stroke("M3 11 L12 4 L21 11 M5 10 V20 H19 V10 M10 20 V14 H14 V20", c)
def radio(c): return circle(12, 12, 8, c)
def radio_on(c): return circle(12, 12, 8, c) + circle(12, 12, 4, c, True)
def box(c): return rect(4, 4, 16, 16, 3, c)
def box_check(c): return rect(4, 4, 16, 16, 3, c, True) + stroke("M8 12 L11 15 L16 9", WHITE)
def check(c): return stroke("M5 12 L10 17 L19 7", c)
def check_circle(c): return circle(12, 12, 10, c, True) + stroke("M7 12 L11 16 L17 9", WHITE)
def hourglass(c): return stroke("M7 3 H17 M7 21 H17 M8 3 C8 9 16 9 16 12 C16 15 8 15 8 21 M16 3 C16 9 8 9 8 12", c)
def shield_check(c): return stroke("M12 3 L20 6 V11 C20 16 16 19.5 12 21 C8 19.5 4 16 4 11 V6 Z", c) + stroke("M8.5 12 L11 14.5 L15.5 9.5", c)
def dot(c): return circle(12, 12, 5, c, True)
def bars(c): return stroke("M5 20 V12 M12 20 V5 M19 20 V9 M3 21 H21", c)
def road(c): return stroke("M7 21 L10 3 M17 21 L14 3 M12 5 V7 M12 11 V13 M12 17 V19", c)
def flame(c): return stroke("M12 21 C7 21 5 17.5 5 15 C5 11 9 9 9 4 C12 6 15 9 15 12 C16 11 16.5 10 16.5 9 C18.5 11 19 13 19 15 C19 18 16.5 21 12 21 Z", c)
def empty_box(c): return stroke("M3 9 L12 4 L21 9 V17 L12 21 L3 17 Z M3 9 L12 13 L21 9 M12 13 V21", c)
def picture(c): return rect(3, 5, 18, 14, 2, c) + circle(8.5, 10, 1.8, c) + stroke("M4 17 L10 12 L14 15 L17 12 L20 15", c)
def spinner(c): return stroke("M12 3 a9 9 0 1 1 -8.5 6", c)
def book(c): return stroke("M4 5 C7 4 10 4 12 6 C14 4 17 4 20 5 V19 C17 18 14 18 12 20 C10 18 7 18 4 19 Z M12 6 V20", c)
def document(c): return stroke("M6 3 H14 L19 8 V21 H6 Z M14 3 V8 H19 M9 13 H16 M9 17 H14", c)
def wrench(c): return stroke("M14.5 5.5 a4 4 0 0 0 4.5 5 L10 19.5 a2 2 0 0 1 -3 -3 L16 7.5 a4 4 0 0 0 -1.5 -2 Z", c)
def wrench_list(c): return stroke("M4 6 H12 M4 11 H10 M4 16 H9", c) + stroke("M16 8 a3 3 0 0 0 3.5 4 L14 18 a1.5 1.5 0 0 1 -2 -2 L17.5 10.5 a3 3 0 0 0 -1.5 -2.5 Z", c)
def bulb(c): return stroke("M9 18 H15 M10 21 H14 M12 3 a6 6 0 0 0 -3.5 10.9 V16 H15.5 V13.9 A6 6 0 0 0 12 3 Z", c)
def bluetooth(c): return stroke("M7 7 L17 17 L12 21 V3 L17 7 L7 17", c)
def phone_bt(c): return rect(6, 2, 12, 20, 3, c) + stroke("M10 19 H14", c) + stroke("M10 8 L14 12 L12 13.5 V6.5 L14 8 L10 12", c, 1.4)
def button_round(c): return circle(12, 12, 9, c) + circle(12, 12, 4.5, c, True)
def corner_frame(c): return stroke("M3 8 V3 H8 M16 3 H21 V8 M21 16 V21 H16 M8 21 H3 V16", c)
def scan_line(c): return f'<rect x="2" y="11" width="20" height="2" rx="1" fill="{c}" opacity="0.9"/>'
def pause(c): return solid("M8 5 H10.5 V19 H8 Z M13.5 5 H16 V19 H13.5 Z", c)
def link(c): return stroke("M10 14 L14 10 M8.5 11.5 L6.5 13.5 a3 3 0 0 0 4 4 L12.5 15.5 M15.5 12.5 L17.5 10.5 a3 3 0 0 0 -4 -4 L11.5 8.5", c)
def unlink(c): return link(c) + stroke("M4 4 L20 20", c, 1.6)
def pro_badge(c): return rect(2, 5, 20, 14, 4, c, True) + stroke("M7 15 V9 H9.5 a1.8 1.8 0 0 1 0 3.6 H7 M13 15 V9 M13 9 H15.5 a1.6 1.6 0 0 1 0 3.2 H13 M15.2 12.2 L17 15", WHITE, 1.4)

# --- Drawings at their own size (width, height in points): what the screens show larger than a glyph
FONT = 'font-family="Noto Sans CJK SC"'

def pro_coach_badge():
    return (56, 20, '<defs><linearGradient id="g_pro" x1="0" y1="0" x2="1" y2="0"><stop offset="0" stop-color="#B5D93A"/>'
            '<stop offset="1" stop-color="#8DB21F"/></linearGradient></defs><rect x="0" y="0" width="56" height="20" rx="10" fill="url(#g_pro)"/>'
            f'<text x="28" y="14.2" text-anchor="middle" {FONT} font-size="11" font-weight="bold" fill="#FFFFFF">专业教练</text>')

def play_mark():
    return (60, 60, '<circle cx="30" cy="30" r="28" fill="#000000" fill-opacity="0.35"/><circle cx="30" cy="30" r="27" fill="none" stroke="#FFFFFF" stroke-opacity="0.85" stroke-width="2"/>'
            '<path d="M24 18 L43 30 L24 42 Z" fill="#FFFFFF" stroke="#FFFFFF" stroke-width="2" stroke-linejoin="round"/>')

def unlock_handle():
    return (52, 52, '<circle cx="26" cy="26" r="24" fill="#FFFFFF"/>'
            '<g transform="translate(14 14)">' + lock(INK) + '</g>')

def choose_button():
    return (52, 28, '<rect x="0" y="0" width="52" height="28" rx="14" fill="#FFFFFF"/>')

def product_helmet(size, grey=False):
    body = _helmet_body()
    if grey:
        body = body.replace("#3A4566", "#B4B8C2").replace("#1D253D", "#8E929E").replace("#E6F3A8", "#F1F2F5").replace("#A0C728", "#D1D3DF").replace("#5F7A12", "#A9ADB8").replace("#F53131", "#C9CDD6").replace("#11182B", "#7D818C")
    return (size, size, '<g transform="scale(%g)">' % (size / 120) + body + '</g>')

def _helmet_body():
    return (            '<defs><linearGradient id="g_shell" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#3A4566"/><stop offset="1" stop-color="#1D253D"/></linearGradient>'
            '<linearGradient id="g_visor" x1="0" y1="0" x2="1" y2="1"><stop offset="0" stop-color="#E6F3A8"/><stop offset="0.5" stop-color="#A0C728"/><stop offset="1" stop-color="#5F7A12"/></linearGradient></defs>'
            '<ellipse cx="60" cy="104" rx="40" ry="6" fill="#000000" fill-opacity="0.12"/>'
            '<path d="M16 78 C14 44 34 20 62 20 C88 20 106 42 104 72 L104 86 C104 92 99 96 93 96 L27 96 C21 96 16 90 16 84 Z" fill="url(#g_shell)"/>'
            '<path d="M38 30 C48 24 62 23 74 26 L70 40 C60 38 50 39 42 43 Z" fill="#FFFFFF" fill-opacity="0.18"/>'
            '<path d="M58 22 C56 30 56 38 58 46 M76 26 C74 32 73 38 74 44" fill="none" stroke="#11182B" stroke-width="3" stroke-linecap="round"/>'
            '<path d="M22 58 C36 50 86 50 100 58 L100 76 C100 82 95 86 89 86 L33 86 C27 86 22 82 22 76 Z" fill="url(#g_visor)"/>'
            '<path d="M30 62 C44 57 62 57 72 58 L66 66 C56 65 42 66 32 69 Z" fill="#FFFFFF" fill-opacity="0.55"/>'
            '<rect x="88" y="90" width="12" height="4" rx="2" fill="#F53131"/>'
            '<circle cx="24" cy="90" r="2.5" fill="#A0C728"/>')

def product_button(size):
    return (size, size, '<g transform="scale(%g)">' % (size / 44) +
            '<defs><linearGradient id="g_btn" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#3A4566"/><stop offset="1" stop-color="#1D253D"/></linearGradient></defs>'
            '<rect x="8" y="3" width="28" height="38" rx="14" fill="url(#g_btn)"/>'
            '<circle cx="22" cy="17" r="8.5" fill="#A0C728"/><circle cx="22" cy="17" r="8.5" fill="none" stroke="#FFFFFF" stroke-opacity="0.5" stroke-width="1"/>'
            '<path d="M19 14 V20 M22 12.5 V21.5 M25 14 V20" fill="none" stroke="#FFFFFF" stroke-width="1.6" stroke-linecap="round"/>'
            '<circle cx="22" cy="33" r="1.6" fill="#A0C728"/><rect x="17" y="5.5" width="10" height="2" rx="1" fill="#FFFFFF" fill-opacity="0.25"/></g>')

def centre_logo():
    return (44, 44, '<circle cx="22" cy="22" r="22" fill="#A0C728"/><circle cx="22" cy="22" r="20.5" fill="none" stroke="#FFFFFF" stroke-opacity="0.6" stroke-width="1"/>'
            '<g transform="translate(8 7.5) scale(1.17)">' + solid("M2 20 L9 8 L13 14 L16 10 L22 20 Z", WHITE) + '</g>')

def toggle_off():
    # Opaque: the toggle's own disc behind it never shows through.
    return (22, 22, '<circle cx="11" cy="11" r="11" fill="#FFFFFF"/><circle cx="11" cy="11" r="9.5" fill="none" stroke="#C9CDD6" stroke-width="1.5"/>')

def toggle_on():
    return (22, 22, f'<circle cx="11" cy="11" r="11" fill="{ACCENT}"/>' + '<path d="M6.5 11.2 L9.7 14.3 L15.5 8" fill="none" stroke="#FFFFFF" stroke-width="2" stroke-linecap="round" stroke-linejoin="round"/>')

def gradient(top, bottom, name):
    return (f'<defs><linearGradient id="g_{name}" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="{top}"/>'
            f'<stop offset="1" stop-color="{bottom}"/></linearGradient></defs><rect width="24" height="24" fill="url(#g_{name})"/>')

def fill(colour, radius=0):
    return f'<rect width="24" height="24" rx="{radius}" fill="{colour}"/>'

# --- Every name the app asks for: (what it shows, its drawing)
PICTURES = {
    "BackBttonImage": ("back arrow", arrow_left(INK)),
    "BackBttonImage_white": ("back arrow, white", arrow_left(WHITE)),
    "fanhui2": ("back arrow, white (on the maps' dark round button)", arrow_left(WHITE)),
    "fanhui_black": ("back arrow", arrow_left(INK)),
    "Mine_arrow": ("row arrow", chevron_right(GREY)),
    "arrow_right": ("row arrow", chevron_right(GREY)),
    "mine_arrow_right": ("row arrow", chevron_right(GREY)),
    "xiala": ("drop-down arrow", chevron_down(GREY)),
    "xiala2": ("drop-down arrow", chevron_down(GREY)),
    "select_down": ("drop-down arrow", chevron_down(GREY)),
    "shangla": ("arrow up (open drop-down)", chevron_up(ACCENT)),
    "select_up": ("arrow up (open drop-down)", chevron_up(ACCENT)),
    "comment_expand": ("more replies", chevron_down(GREY)),
    "sousuo": ("search glass", search(GREY)),
    "sousuoshibai": ("search glass with a cross: nothing found", search_fail(GREY)),
    "suo": ("the slide-to-unlock handle: a white disc with the lock, the height of the dark track", unlock_handle()),
    "nan": ("male sign", male("#2E6BE5")),
    "nv": ("female sign", female("#F0629B")),
    "rank": ("level badge medal, white on the badge's colour", medal(WHITE)),
    "huixunzhang": ("medal, grey (not won)", medal(GREY)),
    "mine_medal": ("medal", medal(ACCENT)),
    "Helmet_picture": ("the smart helmet, a product picture: dark shell, green visor, the red tail light", product_helmet(100)),
    "SmartHelmet": ("the smart helmet, connected: the product picture in its 60-point slot", product_helmet(60)),
    "SportsHelmet2": ("the helmet, not connected: the product picture in greys", product_helmet(60, True)),
    "zhineng1": ("smart button", button_round(GREY)),
    "zhineng2": ("the smart button, bound: the remote with its lit green key, a product picture", product_button(44)),
    "DefaultAvatar": ("default avatar: a person on a light disc", avatar(INK)),
    "Button_Add": ("plus", plus_box(INK)),
    "Button_subtract": ("minus", minus_box(INK)),
    "tianjia2": ("add", plus(WHITE)),
    "compose_pic_add": ("add a picture", plus_box(GREY)),
    "map_disc": ("the maps' round button: a white disc with a faint rim",
                 circle(12, 12, 11.4, WHITE, True) + '<circle cx="12" cy="12" r="11.4" fill="none" stroke="#000000" stroke-opacity="0.2" stroke-width="0.6"/>'),
    "ViewPlus": ("tilt the map up: a ground plane, an arrow up", tilt(INK, True)),
    "VisualSubtraction": ("tilt the map down: a ground plane, an arrow down", tilt(INK, False)),
    "qr_close": ("close", cross(WHITE)),
    "shanchu": ("close", cross(GREY)),
    # The red disc keeps to the top-right of its box: the box overlaps a chip's corner, the disc
    # stays clear of the chip's text.
    "delete_icon": ("remove badge", circle(14, 10, 8, RED, True) + stroke("M11.3 7.3 L16.7 12.7 M16.7 7.3 L11.3 12.7", WHITE, 1.8)),
    "compose_delete": ("remove", cross_circle("#00000099")),
    "circle_post_delete": ("delete", trash(GREY)),
    "circle_love_normal": ("like", heart(GREY)),
    "circle_love_selected": ("liked", heart_filled(ACCENT)),
    "like_nor": ("like, on the dark bar", heart(WHITE)),
    "like_black_nor": ("like", heart(INK)),
    "like_sel": ("liked", heart_filled(ACCENT)),
    "comment_like_nor": ("like a comment", heart(GREY)),
    "comment_like_sel": ("comment liked", heart_filled(ACCENT)),
    "Collect_nor": ("favourite, on the dark bar", star(WHITE)),
    "Collect_black_nor": ("favourite", star(INK)),
    "Collect_sel": ("in favourites", star_filled(ACCENT)),
    "circle_collection_cancel": ("in favourites (a tap removes it)", circle(12, 12, 11, WHITE, True) + star_filled(ACCENT)),
    "xingji_StarView": ("rating star, empty", star_filled("#DCE0E8")),
    "xingji_StarView2": ("rating star, lit", star_filled("#FFB400")),
    "Comment_icon": ("comments, on the dark bar", bubble(WHITE)),
    "Comment_black_icon": ("comments", bubble(INK)),
    "mine_message": ("messages", bubble_dots(INK)),
    "class_notification": ("notification bell", bell(ACCENT)),
    "tianxiepingjia": ("write a comment", pen(GREY)),
    "circle_video_play": ("video", play_circle(WHITE)),
    "playCircle": ("play", play_circle(WHITE)),
    "ss_icon_pause": ("paused: play again, a white play mark on a dark disc the size of the button", play_mark()),
    "SetIcon": ("settings", gear(INK)),
    "rili": ("calendar", calendar(INK)),
    "shijian": ("time", clock(GREY)),
    "outline_gps": ("position", pin(INK)),
    "lianluodian": ("meeting point", pin_filled(ACCENT)),
    "zhima-fujinkehuan": ("distance", pin_filled(GREY)),
    "orientation": ("locate me", locate(ACCENT)),
    "qidian": ("track start", flag(GREEN)),
    "zhongdian": ("track end", flag(RED)),
    "shuaxin": ("refresh", refresh(WHITE)),
    "chakan": ("view", eye(ACCENT)),
    "team": ("team", people(INK)),
    "qunzu_myduiwu": ("my team", people(ACCENT)),
    "MutualFriend": ("co-created", people(WHITE)),
    "MutualFriend_black": ("co-created", people(INK)),
    "captain": ("captain", crown("#FFB400")),
    "snow_lighted": ("lit snow field", snowflake(ACCENT)),
    "logo": ("the app's mark on a green disc, the centre tab's raised button", centre_logo()),
    "about_logo": ("the app's mark", mountain(ACCENT)),
    "logo_login": ("the app's mark", mountain(WHITE)),
    "tabBar04_icon": ("circle tab", compass(GREY)),
    "tabBar04_icon_sel": ("circle tab, chosen", compass(ACCENT)),
    "tabBar02_icon": ("team tab", people(GREY)),
    "tabBar02_icon_sel": ("team tab, chosen", people(ACCENT)),
    "tabBar01_icon": ("device tab", helmet(GREY)),
    "tabBar01_icon_sel": ("device tab, chosen", helmet(ACCENT)),
    "tabBar05_icon": ("mine tab", person(GREY)),
    "tabBar05_icon_sel": ("mine tab, chosen", person(ACCENT)),
    "AidCenter_tabBar02_icon": ("lobby", home(GREY)),
    "AidCenter_tabBar02_icon_sel": ("lobby, chosen", home(ACCENT)),
    "AidCenter_tabBar01_icon": ("mine", person(GREY)),
    "AidCenter_tabBar01_icon_sel": ("mine, chosen", person(ACCENT)),
    "friend_select_nor": ("not chosen: a white disc with a grey ring, the size of the co-creator toggle", toggle_off()),
    "friend_select_sel": ("chosen: the accent disc with a white tick", toggle_on()),
    "pay_select": ("payment chosen", check_circle(ACCENT)),
    "Button_nor": ("option, off", radio(GREY)),
    "Button_sel": ("option, on", radio_on(ACCENT)),
    "xuanze_block_nor": ("check box", box(GREY)),
    "xuanze_block_sel": ("check box, ticked", box_check(ACCENT)),
    "xuanzeanniu": ("the 选择 button's face: a white pill under its accent title", choose_button()),
    "pay_success": ("done", check_circle(ACCENT)),
    "withdraw_success": ("done", check_circle(ACCENT)),
    "renzheng-renzhengzhong": ("under review", hourglass(ORANGE)),
    "renzhen-slices": ("certified", shield_check(ACCENT)),
    "zhuanyejiaolian": ("professional coach badge: 专业教练 in white on a green pill", pro_coach_badge()),
    "yilianjiefuhao": ("connected", link(GREEN)),
    "weilianjie": ("not connected", unlink(GREY)),
    "weilianjie15x": ("not connected", unlink(GREY)),
    "Leaderboard": ("leaderboard", bars(ACCENT)),
    "Leaderboard2": ("leaderboard", bars(INK)),
    "Mileage": ("distance", road(ACCENT)),
    "remen_slices": ("hot", flame(ORANGE)),
    "NoDate_icon": ("nothing here", empty_box(GREY)),
    "imageCover": ("picture placeholder", fill("#EEF0F4") + picture(GREY)),
    "loading": ("loading", spinner(ACCENT)),
    "tutorial_icon": ("tutorial", book(ACCENT)),
    "mine_tutorial": ("tutorial", book(INK)),
    "mine_service": ("service terms", document(INK)),
    "mine_repair": ("repair service", wrench(INK)),
    "weibaojilu": ("repair records", wrench_list(INK)),
    "device_light": ("light modes", bulb(GREY)),
    "device_light_sel": ("light modes, chosen", bulb(ACCENT)),
    "device_gps": ("positioning", pin(GREY)),
    "device_gps_sel": ("positioning, chosen", pin(ACCENT)),
    "device_team": ("team", people(GREY)),
    "device_team_sel": ("team, chosen", people(ACCENT)),
    "pskuaituo-photo": ("pair the helmet's audio by Bluetooth", phone_bt(INK)),
    "qr_pick_bg": ("scan frame", corner_frame(ACCENT)),
    "qr_line.png": ("scan line", scan_line(ACCENT)),
    "Login_Bg": ("sign-in background: a soft dusk-to-slope gradient under white texts", gradient("#1D253D", "#4F6B2A", "login")),
    "login_backImg": ("sign-in background: a soft dusk-to-slope gradient", gradient("#25304A", "#5C7A2C", "loginback")),
    "portrait_Top": ("the own marker's pin: a pointer from its name down to its ring", solid("M6 1 H18 L12 9 Z", "#3370FF")),
    "buttonBG_Normal": ("button background", fill(ACCENT, 3)),
    "buttonBG_Selected": ("button background, pressed", fill("#8DB21F", 3)),
    "buttonBG_Disabled": ("button background, off", fill("#C9CDD6", 3)),
    "buttonLeftBg": ("tab background, not chosen: a flat light grey beside the chosen white tab", fill("#E4E9ED", 0)),
    "buttonRightBg": ("tab background, not chosen: a flat light grey beside the chosen white tab", fill("#E4E9ED", 0)),
}

def main(names):
    """Writes the pictures `names` (all without names) and the list."""
    folder = os.path.join("assets", "images")
    os.makedirs(folder, exist_ok=True)
    for name, (_, body) in PICTURES.items():
        if names and name not in names:
            continue
        width, height = 24, 24
        if isinstance(body, tuple):
            width, height, body = body
        with open(os.path.join(folder, name + ".svg"), "w") as out:
            out.write(f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" viewBox="0 0 {width} {height}">{body}</svg>\n')
    with open(os.path.join(folder, "README.md"), "w") as out:
        out.write("# The app's pictures\n\nOur own flat drawings, one SVG a name on a 24-point grid, made by "
                  "tools/icons/draw_icons.py (run it from the project root after changing a drawing). The renderer "
                  "draws a name from its file; a name without one shows as a labelled box.\n\n| name | what it shows |\n|---|---|\n")
        for name in sorted(PICTURES, key=str.lower):
            out.write(f"| `{name}` | {PICTURES[name][0]} |\n")

if __name__ == "__main__":
    main(sys.argv[1:])
