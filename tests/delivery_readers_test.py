# Reads a Word file with python-docx and prints what the delivery test compares: each paragraph's
# runs with their bold, the title's alignment, the default fonts and language, the page size, and
# the font, language, size, spacing and margins in force for the last paragraph.
import json
import sys

import docx
from docx.oxml.ns import qn


def attribute(element, path, name):
    """The attribute at the path of elements below element; None where one is missing."""
    for step in path:
        element = None if element is None else element.find(qn(step))
    return None if element is None else element.get(qn(name))


def styles_of(paragraph):
    """The paragraph's style and the styles it is based on, nearest first."""
    styles = []
    style = paragraph.style
    while style is not None:
        styles.append(style.element)
        style = style.base_style
    return styles


def resolved(paragraph, path, name, kind):
    """The value in force for a paragraph's first run: the run's own, the paragraph's, its
    styles', else the document's defaults."""
    places = []
    if paragraph.runs and kind == "w:rPr":
        places.append(paragraph.runs[0].element.find(qn("w:rPr")))
    places.append(paragraph._p.find(qn(kind)) if kind == "w:pPr" else None)
    places += [style.find(qn(kind)) for style in styles_of(paragraph)]
    places.append(defaults.find(qn(kind + "Default")).find(qn(kind))
                  if defaults is not None and defaults.find(qn(kind + "Default")) is not None else None)
    for place in places:
        value = attribute(place, path, name)
        if value is not None:
            return value
    return None


document = docx.Document(sys.argv[1])
defaults = document.styles.element.find(qn("w:docDefaults"))
run_defaults = ["w:rPrDefault", "w:rPr"]
section = document.sections[0]
last = document.paragraphs[-1]
print(json.dumps({
    "paragraphs": [[[run.text, bool(run.bold)] for run in p.runs] for p in document.paragraphs],
    "titleCentred": document.paragraphs[0].alignment == docx.enum.text.WD_ALIGN_PARAGRAPH.CENTER,
    "eastAsiaFont": attribute(defaults, run_defaults + ["w:rFonts"], "w:eastAsia"),
    "eastAsiaLanguage": attribute(defaults, run_defaults + ["w:lang"], "w:eastAsia"),
    "halfPoints": attribute(defaults, run_defaults + ["w:sz"], "w:val"),
    "lineSpacing": attribute(defaults, ["w:pPrDefault", "w:pPr", "w:spacing"], "w:line"),
    "pageMillimetres": [round(section.page_width.mm), round(section.page_height.mm)],
    # What a reader applies to the last paragraph, wherever the file keeps it (LibreOffice's own
    # Word files keep it in styles).
    "inForce": {
        "eastAsiaFont": resolved(last, ["w:rFonts"], "w:eastAsia", "w:rPr"),
        "eastAsiaLanguage": resolved(last, ["w:lang"], "w:eastAsia", "w:rPr"),
        "halfPoints": resolved(last, ["w:sz"], "w:val", "w:rPr"),
        "lineSpacing": resolved(last, ["w:spacing"], "w:line", "w:pPr"),
        "lineRule": resolved(last, ["w:spacing"], "w:lineRule", "w:pPr") or "auto",
        "marginsMillimetres": [round(m.mm, 1) for m in (section.top_margin, section.right_margin,
                                                         section.bottom_margin, section.left_margin)],
    },
}, ensure_ascii=False))
