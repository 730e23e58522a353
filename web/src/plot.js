// Line plots in plain SVG: a few hundred points a series, axes with round
// ticks, linear or logarithmic. No library: the page stays small and draws
// in well under a millisecond.
"use strict";
const velmoranPlot = (() => {
  const NS = "http://www.w3.org/2000/svg";
  const COLOURS = ["#1f77b4", "#d62728", "#2ca02c", "#9467bd", "#ff7f0e", "#8c564b"];
  function el(name, attrs, text) {
    const e = document.createElementNS(NS, name);
    for (const k in attrs) e.setAttribute(k, attrs[k]);
    if (text !== undefined) e.textContent = text;
    return e;
  }
  function ticks(lo, hi, log) {
    if (log) {
      const out = [], e0 = Math.floor(Math.log10(lo)), e1 = Math.ceil(Math.log10(hi));
      const every = Math.max(1, Math.ceil((e1 - e0) / 6));  // at most about six decades labelled
      for (let e = e0; e <= e1; e += every) out.push(10 ** e);
      return out.filter((t) => t >= lo * 0.999 && t <= hi * 1.001);
    }
    const span = hi - lo || Math.abs(hi) || 1;
    const step0 = 10 ** Math.floor(Math.log10(span / 5));
    const step = [1, 2, 5, 10].map((m) => m * step0).find((s) => span / s <= 6);
    const out = [];
    for (let t = Math.ceil(lo / step) * step; t <= hi + step * 1e-9; t += step) out.push(Math.abs(t) < step * 1e-9 ? 0 : t);
    return out;
  }
  function label(v) {
    const a = Math.abs(v);
    return a !== 0 && (a < 1e-3 || a >= 1e5) ? (+v.toPrecision(3)).toExponential() : String(+v.toPrecision(4));
  }
  // series: [{x: [...], y: [...], label}]; options: xlabel, ylabel, logx, logy, title.
  function draw(container, series, o) {
    const W = 640, H = 300, L = 78, R = 150, T = 24, B = 44;
    const ok = (v, log) => Number.isFinite(v) && (!log || v > 0);
    let xs = [], ys = [];
    for (const s of series)
      s.x.forEach((x, i) => { if (ok(x, o.logx) && ok(s.y[i], o.logy)) { xs.push(x); ys.push(s.y[i]); } });
    const svg = el("svg", { viewBox: `0 0 ${W} ${H}`, width: W, height: H, role: "img", "aria-label": o.title || "" });
    if (o.title) svg.append(el("text", { x: L, y: 16, "font-size": 13, "font-weight": "bold" }, o.title));
    if (xs.length === 0) {
      svg.append(el("text", { x: W / 2, y: H / 2, "text-anchor": "middle" }, "no finite values to draw"));
      container.replaceChildren(svg);
      return;
    }
    let [x0, x1] = [Math.min(...xs), Math.max(...xs)], [y0, y1] = [Math.min(...ys), Math.max(...ys)];
    if (x0 === x1) { x0 = o.logx ? x0 / 2 : x0 - 1; x1 = o.logx ? x1 * 2 : x1 + 1; }
    if (y0 === y1) { y0 = o.logy ? y0 / 2 : y0 - 1; y1 = o.logy ? y1 * 2 : y1 + 1; }
    const f = (v, a, b, log) => (log ? (Math.log10(v) - Math.log10(a)) / (Math.log10(b) - Math.log10(a)) : (v - a) / (b - a));
    const px = (x) => L + f(x, x0, x1, o.logx) * (W - L - R);
    const py = (y) => H - B - f(y, y0, y1, o.logy) * (H - T - B);
    const axes = el("g", { "font-size": 11, fill: "#333" });
    axes.append(el("rect", { x: L, y: T, width: W - L - R, height: H - T - B, fill: "none", stroke: "#999" }));
    for (const t of ticks(x0, x1, o.logx)) {
      axes.append(el("line", { x1: px(t), x2: px(t), y1: H - B, y2: H - B + 4, stroke: "#666" }));
      axes.append(el("text", { x: px(t), y: H - B + 16, "text-anchor": "middle" }, label(t)));
    }
    for (const t of ticks(y0, y1, o.logy)) {
      axes.append(el("line", { x1: L - 4, x2: L, y1: py(t), y2: py(t), stroke: "#666" }));
      axes.append(el("text", { x: L - 6, y: py(t) + 4, "text-anchor": "end" }, label(t)));
    }
    axes.append(el("text", { x: (L + W - R) / 2, y: H - 8, "text-anchor": "middle" }, o.xlabel));
    axes.append(el("text", { x: 14, y: (T + H - B) / 2, "text-anchor": "middle", transform: `rotate(-90 14 ${(T + H - B) / 2})` }, o.ylabel));
    svg.append(axes);
    series.forEach((s, k) => {
      const colour = COLOURS[k % COLOURS.length];
      let d = "", pen = "M";
      s.x.forEach((x, i) => {
        if (ok(x, o.logx) && ok(s.y[i], o.logy)) { d += `${pen}${px(x).toFixed(1)},${py(s.y[i]).toFixed(1)}`; pen = "L"; }
        else pen = "M";
      });
      svg.append(el("path", { d, fill: "none", stroke: colour, "stroke-width": 1.8 }));
      if (s.label) {
        svg.append(el("line", { x1: W - R + 10, x2: W - R + 28, y1: T + 10 + 16 * k, y2: T + 10 + 16 * k, stroke: colour, "stroke-width": 2 }));
        svg.append(el("text", { x: W - R + 32, y: T + 14 + 16 * k, "font-size": 11 }, s.label));
      }
    });
    container.replaceChildren(svg);
  }
  return { draw };
})();
