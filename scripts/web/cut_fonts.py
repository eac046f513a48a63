#!/usr/bin/python3
"""Cuts the page's fonts down to the glyphs the game draws.

    cut_fonts.py SOURCE_ROOT OUT_DIR FONT.ttf...

The game's text all comes from its own sources and data files (no text is typed in), so the
characters are: printable ASCII, Latin-1, the common typographic marks, and every other character
that appears in a .cpp, .h or .json file under app/, content/, game/, services/ and engine/, as
itself or as a \\u escape. Each font is written to OUT_DIR under its own name, with its kerning
and hinting kept (the text is drawn by FreeType as on the desktop)."""
import logging
import pathlib
import re
import sys

from fontTools import subset


def characters(root):
    chars = set(range(0x20, 0x7F)) | set(range(0xA0, 0x100))
    chars |= {ord(c) for c in "–—‘’“”•…€™←↑→↓★☆✓✔✕✖"}
    for folder in ("app", "content", "game", "services", "engine"):
        for path in (root / folder).rglob("*"):
            if path.suffix in (".cpp", ".h", ".json") and path.is_file():
                text = path.read_text(encoding="utf-8", errors="ignore")
                chars |= {ord(c) for c in text if ord(c) > 0x7E}
                # and the ones written as escapes ("\u2605", "\U0001F3C6")
                for short, long in re.findall(r"\\u([0-9a-fA-F]{4})|\\U([0-9a-fA-F]{8})", text):
                    chars.add(int(short or long, 16))
    return sorted(c for c in chars if c >= 0x20 and not 0xD800 <= c < 0xE000)


def main():
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    logging.getLogger("fontTools").setLevel(logging.ERROR)  # tables it drops as it should
    root, out = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
    out.mkdir(parents=True, exist_ok=True)
    unicodes = characters(root)
    options = subset.Options()
    options.layout_features = ["*"]
    options.hinting = True
    options.notdef_outline = True
    options.name_IDs = ["*"]
    for font_path in sys.argv[3:]:
        font = subset.load_font(font_path, options)
        cutter = subset.Subsetter(options)
        cutter.populate(unicodes=unicodes)
        cutter.subset(font)
        target = out / pathlib.Path(font_path).name
        part = target.with_suffix(".part")
        subset.save_font(font, str(part), options)
        part.replace(target)
        print(f"cut_fonts: {pathlib.Path(font_path).name} {pathlib.Path(font_path).stat().st_size} -> "
              f"{target.stat().st_size} bytes, {len(unicodes)} characters")


if __name__ == "__main__":
    main()
