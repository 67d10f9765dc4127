"""The gallery holds every picture that is named elsewhere: the screenshots of
the AppStream metainfo (software centres load them from the website) and the
pictures the READMEs show. Usage: check_gallery.py <source root>"""

import os
import re
import sys


def main():
    root = sys.argv[1]
    with open(os.path.join(root, "install/desktop/org.tervane.Tervane.metainfo.xml.in")) as f:
        named = {("metainfo", m) for m in re.findall(r"<image>@TERVANE_WEBSITE_URL@(.*?)</image>",
                                                     f.read())}
    for page, folder in (("README.md", ""), ("docs/README.md", "docs/")):
        with open(os.path.join(root, page)) as f:
            text = f.read()
        links = re.findall(r'src="([^"]+\.png)"', text) + re.findall(r"\]\(([^)]+\.png)\)", text)
        named |= {(page, folder + link) for link in links}
    missing = sorted(f"{where} names {path}" for where, path in named
                     if not os.path.isfile(os.path.join(root, path)))
    if not named or missing:
        print("\n".join(missing) or "no pictures are named", file=sys.stderr)
        print("scripts/screenshots redraws docs/screenshots/ from tervane --render-pages",
              file=sys.stderr)
        return 1
    print(f"{len(named)} named pictures, all in the gallery")
    return 0


if __name__ == "__main__":
    sys.exit(main())
