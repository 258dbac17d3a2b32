# Reads a Word file with python-docx and prints what the delivery test compares: each paragraph's
# runs with their bold, the title's alignment, the default fonts and language, the page size.
import json
import sys

import docx
from docx.oxml.ns import qn


def attribute(element, path, name):
    """The attribute at the path of elements below element; None where one is missing."""
    for step in path:
        element = None if element is None else element.find(qn(step))
    return None if element is None else element.get(qn(name))


document = docx.Document(sys.argv[1])
defaults = document.styles.element.find(qn("w:docDefaults"))
run_defaults = ["w:rPrDefault", "w:rPr"]
section = document.sections[0]
print(json.dumps({
    "paragraphs": [[[run.text, bool(run.bold)] for run in p.runs] for p in document.paragraphs],
    "titleCentred": document.paragraphs[0].alignment == docx.enum.text.WD_ALIGN_PARAGRAPH.CENTER,
    "eastAsiaFont": attribute(defaults, run_defaults + ["w:rFonts"], "w:eastAsia"),
    "eastAsiaLanguage": attribute(defaults, run_defaults + ["w:lang"], "w:eastAsia"),
    "halfPoints": attribute(defaults, run_defaults + ["w:sz"], "w:val"),
    "lineSpacing": attribute(defaults, ["w:pPrDefault", "w:pPr", "w:spacing"], "w:line"),
    "pageMillimetres": [round(section.page_width.mm), round(section.page_height.mm)],
}, ensure_ascii=False))
