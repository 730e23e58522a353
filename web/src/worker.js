// The batch of the page, off the page's thread: the lines go through the
// module in pieces, with the share done posted after each piece.
"use strict";
importScripts("velmoran_web.js");
let stderr = [];
const ready = createVelmoran({ printErr: (t) => stderr.push(t) });
const PIECE = 512;  // lines a piece: about 3 ms of cases

onmessage = async (ev) => {
  const M = await ready;
  const { text, source } = ev.data;
  stderr = [];
  M._vm_batch_begin();
  const name = M._malloc(M.lengthBytesUTF8(source) + 1);
  M.stringToUTF8(source, name, M.lengthBytesUTF8(source) + 1);
  const lines = text.split("\n");
  if (lines.length && lines[lines.length - 1] === "") lines.pop();
  const parts = [];
  let cases = 0, error = "";
  for (let first = 0; first < lines.length; first += PIECE) {
    const piece = lines.slice(first, first + PIECE).join("\n");
    const bytes = M.lengthBytesUTF8(piece);
    const p = M._malloc(bytes + 1);
    M.stringToUTF8(piece, p, bytes + 1);
    const n = M._vm_batch_lines(p, bytes, name);
    M._free(p);
    parts.push(M.UTF8ToString(M._vm_batch_text(), M._vm_batch_text_length()));
    if (n < 0) { error = stderr.join("\n"); break; }
    cases += n;
    postMessage({ progress: Math.min(1, (first + PIECE) / lines.length), cases });
  }
  if (!error && M._vm_batch_end(name) !== 0) error = stderr.join("\n");
  M._free(name);
  // The command line writes no result after a line that is not a case.
  postMessage({ output: parts.join(""), error, cases });
};
