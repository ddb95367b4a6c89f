"""Writes a random soup as RLE: WIDTH x HEIGHT cells, each live with
probability 1/2, from a fixed seed so that every run times the same pattern.

usage: make_soup.py WIDTH HEIGHT SEED OUTPUT
"""
import random
import sys


def soup_rle(width, height, seed):
    generator = random.Random(seed)
    tokens = []
    for row in range(height):
        bits = format(generator.getrandbits(width), "0{}b".format(width))
        cells = bits.rstrip("0")
        position = 0
        while position < len(cells):
            tag = "o" if cells[position] == "1" else "b"
            end = position
            while end < len(cells) and cells[end] == cells[position]:
                end += 1
            count = end - position
            tokens.append((str(count) if count > 1 else "") + tag)
            position = end
        tokens.append("$" if row + 1 < height else "!")
    lines = ["x = {}, y = {}, rule = B3/S23".format(width, height)]
    line = ""
    for token in tokens:
        if len(line) + len(token) > 70:
            lines.append(line)
            line = ""
        line += token
    lines.append(line)
    return "\n".join(lines) + "\n"


def main():
    width, height, seed = (int(value) for value in sys.argv[1:4])
    with open(sys.argv[4], "w", encoding="ascii") as output:
        output.write(soup_rle(width, height, seed))


if __name__ == "__main__":
    main()
