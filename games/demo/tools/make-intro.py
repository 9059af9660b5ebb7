#!/usr/bin/env python3
"""Writes the demo's intro video, games/demo/video/Intro.webm: the city's skyline rising into
a dusk sky, the crest's gold coin coming up behind it like a sun, the windows lighting up, and the
title. Each frame is an SVG made from the game's own pictures
(sprites/skyline.svg, sprites/badge.svg), turned into VP9 by ffmpeg (with its librsvg reader).
Run once when the intro changes; the WebM file is committed, so neither the build nor the
player needs ffmpeg."""

import math
import pathlib
import re
import subprocess
import tempfile

DEMO = pathlib.Path(__file__).resolve().parent.parent
WIDTH, HEIGHT = 360, 640  # the reference canvas (1080 × 1920) at a third
FPS = 12
SECONDS = 4


def inner(svg_file):
    """The picture's viewBox and its elements, without the outer <svg> element."""
    text = (DEMO / "sprites" / svg_file).read_text()
    view_box = re.search(r'viewBox="([^"]+)"', text).group(1)
    body = re.sub(r"^.*?<svg[^>]*>|</svg>\s*$", "", text, flags=re.S)
    return view_box, body


def ease(t):
    """0 to 1 over t in 0..1, starting and ending slowly."""
    t = min(max(t, 0.0), 1.0)
    return t * t * (3 - 2 * t)


def mix(a, b, t):
    return tuple(round(x + (y - x) * t) for x, y in zip(a, b))


def colour(rgb):
    return "#%02x%02x%02x" % rgb


def frame(index, skyline, badge):
    t = index / FPS
    rise = ease(t / 1.5)
    # Dusk to the game's daylight blue.
    sky_top = mix((38, 44, 78), (140, 184, 219), ease((t - 0.5) / 2.5))
    sky_low = mix((214, 128, 96), (196, 222, 240), ease((t - 0.5) / 2.5))
    sun_y = 470 - 190 * ease((t - 0.3) / 2.0)
    city_y = HEIGHT - 170 * rise
    title = ease((t - 2.0) / 1.0)
    sky_view, sky_body = skyline
    coin_view, coin_body = badge
    # The windows light up once the city has risen.
    glow = 0.25 + 0.6 * ease((t - 1.2) / 1.3)
    sky_body = sky_body.replace('fill-opacity="0.85"', 'fill-opacity="%.2f"' % glow)
    return f"""<svg xmlns="http://www.w3.org/2000/svg" width="{WIDTH}" height="{HEIGHT}"
 viewBox="0 0 {WIDTH} {HEIGHT}">
<defs><linearGradient id="sky" x1="0" y1="0" x2="0" y2="1">
<stop offset="0" stop-color="{colour(sky_top)}"/><stop offset="1" stop-color="{colour(sky_low)}"/>
</linearGradient></defs>
<rect width="{WIDTH}" height="{HEIGHT}" fill="url(#sky)"/>
<svg x="{WIDTH / 2 - 60:.1f}" y="{sun_y:.1f}" width="120" height="120" viewBox="{coin_view}">
{coin_body}</svg>
<svg x="0" y="{city_y:.1f}" width="{WIDTH}" height="{WIDTH * 424 / 1080:.1f}"
 viewBox="{sky_view}" preserveAspectRatio="none">{sky_body}</svg>
<rect y="{city_y + WIDTH * 424 / 1080 - 1:.1f}" width="{WIDTH}" height="{HEIGHT}" fill="#232c40"/>
<g opacity="{title:.2f}" font-family="DejaVu Sans" text-anchor="middle" fill="#283044">
<text x="{WIDTH / 2}" y="150" font-size="46" font-weight="bold">City Hall</text>
<text x="{WIDTH / 2}" y="190" font-size="18">a city needs a mayor</text>
</g>
</svg>
"""


def main():
    skyline, badge = inner("skyline.svg"), inner("badge.svg")
    out = DEMO / "video" / "Intro.webm"
    out.parent.mkdir(exist_ok=True)
    with tempfile.TemporaryDirectory() as work:
        for i in range(FPS * SECONDS):
            pathlib.Path(work, "f%03d.svg" % i).write_text(frame(i, skyline, badge))
        subprocess.run(
            ["ffmpeg", "-v", "error", "-y", "-framerate", str(FPS), "-i",
             str(pathlib.Path(work, "f%03d.svg")), "-c:v", "libvpx-vp9", "-pix_fmt", "yuv420p",
             "-b:v", "0", "-crf", "42", "-an", str(out)],
            check=True)
    print(out, out.stat().st_size, "bytes")


if __name__ == "__main__":
    main()
