# What an xterm-class terminal shows after the bytes of a file: pyte, like xterm, leaves
# the cursor where it was on ESC[2J. Prints the 25 rows of an 80-column screen.
import sys

import pyte

screen = pyte.Screen(80, 25)
stream = pyte.ByteStream(screen)
with open(sys.argv[1], "rb") as f:
    stream.feed(f.read())
for row in screen.display:
    print(row.rstrip())
