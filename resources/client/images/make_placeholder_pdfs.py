#!/usr/bin/env python3
# Writes the four placeholder documents of history entries that have no page
# of their own (one-page PDFs drawn with path operators, no fonts), into this
# folder. Run it again after changing a drawing.
import os
out = os.path.dirname(os.path.abspath(__file__))
W, H = 200, 260

def rgb(h):
    h = h.lstrip('#')
    return ' '.join(f'{int(h[i:i+2],16)/255:.3f}' for i in (0, 2, 4))

def pdf(name, ops):
    # The page in points, y growing downwards in the drawing below.
    content = f'1 0 0 -1 0 {H} cm\n' + ops
    objects = [
        '<< /Type /Catalog /Pages 2 0 R >>',
        '<< /Type /Pages /Kids [3 0 R] /Count 1 >>',
        f'<< /Type /Page /Parent 2 0 R /MediaBox [0 0 {W} {H}] /Contents 4 0 R /Resources << >> >>',
        f'<< /Length {len(content.encode())} >>\nstream\n{content}\nendstream',
    ]
    data = b'%PDF-1.4\n'
    offsets = []
    for i, o in enumerate(objects, 1):
        offsets.append(len(data))
        data += f'{i} 0 obj\n{o}\nendobj\n'.encode()
    xref = len(data)
    data += f'xref\n0 {len(objects)+1}\n0000000000 65535 f \n'.encode()
    for off in offsets:
        data += f'{off:010d} 00000 n \n'.encode()
    data += f'trailer\n<< /Size {len(objects)+1} /Root 1 0 R >>\nstartxref\n{xref}\n%%EOF\n'.encode()
    open(os.path.join(out, name), 'wb').write(data)

def sheet():
    # A white page with a folded corner and a soft edge.
    return (f'{rgb("#ffffff")} rg {rgb("#9aa3ad")} RG 2 w\n'
            f'12 10 m 158 10 l 188 40 l 188 250 l 12 250 l h B\n'
            f'{rgb("#e3e7ec")} rg 158 10 m 158 40 l 188 40 l h B\n')

def fill(c, path, stroke=None, width=2):
    s = f'{rgb(c)} rg '
    if stroke:
        return s + f'{rgb(stroke)} RG {width} w {path} B\n'
    return s + f'{path} f\n'

def line(c, path, width):
    return f'{rgb(c)} RG {width} w 1 J 1 j {path} S\n'

def rect(x, y, w, h):
    return f'{x} {y} {w} {h} re'

# A typed note: a typewriter with its sheet.
tw = sheet()
tw += fill('#ffffff', '70 70 m 130 70 l 130 120 l 70 120 l h', '#6b7580', 2)
tw += line('#8a95a5', '80 84 m 120 84 l 80 96 m 120 96 l 80 108 m 108 108 l', 3)
tw += fill('#4a5564', '46 118 m 154 118 l 166 170 l 34 170 l h', '#2b323b', 2)
tw += fill('#2b323b', rect(40, 112, 120, 10))
for row, y in enumerate((132, 146, 160)):
    for i in range(7 - row % 2):
        x = 56 + row % 2 * 7 + i * 14
        tw += fill('#dfe4ea', rect(x, y - 4, 9, 9))
tw += fill('#6b7580', rect(40, 174, 120, 12))
pdf('pdf_typewriter.pdf', tw)

# A recording: a microphone.
mic = sheet()
mic += fill('#9aa6b5', '85 70 m 85 58 115 58 115 70 c 115 130 l 115 142 85 142 85 130 c h', '#3e4856', 3)
mic += line('#3e4856', '86 82 m 114 82 l 86 94 m 114 94 l 86 106 m 114 106 l 86 118 m 114 118 l', 2)
mic += line('#3e4856', '66 112 m 66 140 80 158 100 158 c 120 158 134 140 134 112 c 100 158 m 100 186 l 78 190 m 122 190 l', 6)
pdf('pdf_microphone.pdf', mic)

# A document still to be fetched: a down arrow into a tray.
dl = sheet()
dl += fill('#3a7bd5', '88 60 m 112 60 l 112 122 l 136 122 l 100 162 l 64 122 l 88 122 l h', '#1d4a8a', 3)
dl += line('#5a6472', '50 160 m 50 192 l 150 192 l 150 160 l', 7)
pdf('pdf_download.pdf', dl)

# Anything else: a question mark.
qm = sheet()
qm += line('#6b7580', '70 92 m 70 66 86 54 100 54 c 118 54 132 66 132 86 c 132 112 100 112 100 140 c', 16)
qm += fill('#6b7580', '100 164 m 109 164 116 171 116 180 c 116 189 109 196 100 196 c 91 196 84 189 84 180 c 84 171 91 164 100 164 c h')
pdf('pdf_question_mark.pdf', qm)
