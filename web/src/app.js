// The calculator page: the form made from the element table (table.json,
// written at build time by the model's own table), the model's calls in
// the WebAssembly module, and the views of a case, a sweep, a mud bed and
// a batch (in worker.js).
"use strict";
(async () => {
  const $ = (id) => document.getElementById(id);
  const status = $("status");
  let M, table;
  try {
    [table, M] = await Promise.all([
      fetch("table.json").then((r) => r.json()),
      createVelmoran({ printErr: (t) => console.warn(t) }),
    ]);
  } catch (e) {
    status.textContent = "The model could not be loaded: " + e;
    return;
  }
  const N = M._vm_input_count(), K = M._vm_output_count();
  const index = (list, name) => list.findIndex((e) => e.name === name);
  const IN = (name) => index(table.inputs, name);
  const OUT = (name) => index(table.outputs, name);
  // An example case to start from when the URL names no input.
  const EXAMPLE = { water_depth: "10", current_speed: "0.5", wave_height: "1", wave_period: "8", grain_diameter: "0.00025" };

  // ---- buffers in the module's memory (views taken after each call: memory may grow)
  function alloc(bytes) { return M._malloc(Math.max(8, bytes)); }
  function hex(v) {
    const d = new DataView(new ArrayBuffer(8));
    d.setFloat64(0, v);
    return d.getBigUint64(0).toString(16).padStart(16, "0");
  }
  // Runs n cases (rows: Float64Array n*N, given: Uint8Array N); returns the
  // outputs column by column, codes and flags, or the refusal.
  function runCases(n, rows, given) {
    const pr = alloc(rows.length * 8), pg = alloc(N), po = alloc(n * K * 8), pc = alloc(n * 4), pf = alloc(n * 4);
    M.HEAPF64.set(rows, pr >> 3);
    M.HEAPU8.set(given, pg);
    const rc = M._vm_run_cases(n, pr, pg, po, pc, pf);
    const r = rc === 0
      ? { outputs: M.HEAPF64.slice(po >> 3, (po >> 3) + n * K), code: M.HEAP32.slice(pc >> 2, (pc >> 2) + n), flag: M.HEAP32.slice(pf >> 2, (pf >> 2) + n) }
      : { refusal: refusal() };
    [pr, pg, po, pc, pf].forEach((p) => M._free(p));
    return r;
  }
  function refusal() {
    return { identifier: M.UTF8ToString(M._vm_refusal_identifier()), message: M.UTF8ToString(M._vm_refusal_message()) };
  }

  // ---- the form, from the table
  const formInputs = table.inputs.filter((e) => e.read_by.sand);
  const fields = $("fields");
  for (const e of formInputs) {
    const div = document.createElement("div");
    div.className = "field";
    const id = "in-" + e.name;
    let control;
    if (e.choices) {
      control = document.createElement("select");
      for (const c of e.choices) control.append(new Option(`${c.value} ${c.name.replaceAll("_", " ")}`, String(c.value)));
    } else {
      control = document.createElement("input");
      control.type = "text";
      control.inputMode = "decimal";
      control.autocomplete = "off";
      control.placeholder = e.default === null ? "required" : String(e.default);
    }
    control.id = id;
    control.name = e.name;
    control.setAttribute("aria-describedby", `desc-${e.name} msg-${e.name}`);
    const label = document.createElement("label");
    label.htmlFor = id;
    label.textContent = e.name;
    const unit = document.createElement("span");
    unit.className = "unit";
    unit.textContent = e.unit === "-" ? "" : e.unit;
    const desc = document.createElement("p");
    desc.className = "desc";
    desc.id = "desc-" + e.name;
    desc.textContent = e.description + (e.default === null ? " (required)" : "");
    const msg = document.createElement("p");
    msg.className = "message";
    msg.id = "msg-" + e.name;
    msg.setAttribute("role", "alert");
    div.append(label, control, unit, desc, msg);
    fields.append(div);
  }
  const control = (name) => $("in-" + name);

  function setForm(values) {
    for (const e of formInputs) {
      const c = control(e.name);
      if (e.choices) c.value = values[e.name] || String(e.default ?? e.choices[0].value);
      else c.value = values[e.name] || "";
    }
  }
  const params = new URLSearchParams(location.search);
  const fromUrl = {};
  for (const e of formInputs) if (params.has(e.name)) fromUrl[e.name] = params.get(e.name);
  setForm(Object.keys(fromUrl).length ? fromUrl : EXAMPLE);

  // A number as the command line reads one: decimal or exponent form, or
  // NaN / Inf / Infinity in any case.
  const NUMBER = /^[+-]?((\d+\.?\d*|\.\d+)([eE][+-]?\d+)?|nan|inf|infinity)$/i;
  function parseNumber(s) {
    if (/^[+-]?nan$/i.test(s)) return NaN;
    if (/^[+-]?inf(inity)?$/i.test(s)) return s[0] === "-" ? -Infinity : Infinity;
    return Number(s);
  }
  function clearMessages() {
    document.querySelectorAll(".message").forEach((m) => (m.textContent = ""));
    document.querySelectorAll("[aria-invalid]").forEach((c) => c.removeAttribute("aria-invalid"));
  }
  function fieldMessage(name, text) {
    const m = $("msg-" + name);
    if (!m) return false;
    m.textContent = m.textContent ? m.textContent + " " + text : text;
    control(name).setAttribute("aria-invalid", "true");
    return true;
  }
  // The inputs of the form: one row, the mask of those given, the query.
  function readForm() {
    const row = new Float64Array(N), given = new Uint8Array(N), query = new URLSearchParams();
    let bad = false;
    for (const e of formInputs) {
      const s = control(e.name).value.trim();
      if (s === "") continue;
      if (!NUMBER.test(s)) {
        fieldMessage(e.name, `${e.name}: "${s}" is not a number.`);
        bad = true;
        continue;
      }
      const k = IN(e.name);
      row[k] = parseNumber(s);
      given[k] = 1;
      query.set(e.name, s);
    }
    return bad ? null : { row, given, query };
  }
  // A refusal's message next to the field it names (the longest input name
  // in it), else under the form.
  function showRefusal(r) {
    const named = formInputs.map((e) => e.name).filter((n) => new RegExp(`\\b${n}\\b`).test(r.message))
      .sort((a, b) => b.length - a.length);
    if (!(named.length && fieldMessage(named[0], r.message))) $("call-message").textContent = r.message;
  }
  function blame(row, given) {
    const pr = alloc(N * 8), pg = alloc(N), pb = alloc(N * 4);
    M.HEAPF64.set(row, pr >> 3);
    M.HEAPU8.set(given, pg);
    M._vm_blame_inputs(pr, pg, pb);
    const bits = M.HEAP32.slice(pb >> 2, (pb >> 2) + N);
    [pr, pg, pb].forEach((p) => M._free(p));
    table.inputs.forEach((e, k) => {
      if (!bits[k]) return;
      const why = table.quality_bits.filter((b) => bits[k] & b.mask).map((b) => b.description).join("; ");
      fieldMessage(e.name, `${e.name}: ${why} (the model needs ${e.rule_text}).`);
    });
  }
  function fmt(v) { return Number.isNaN(v) ? "NaN" : String(v); }

  function showCase(row, given, r) {
    const tbody = $("outputs").tBodies[0];
    tbody.replaceChildren();
    table.outputs.forEach((e, c) => {
      const v = r.outputs[c];
      const tr = tbody.insertRow();
      tr.dataset.name = e.name;
      tr.insertCell().textContent = e.name;
      const td = tr.insertCell();
      td.className = "value";
      td.textContent = fmt(v);
      td.dataset.bits = hex(v);
      tr.insertCell().textContent = e.unit;
      tr.insertCell().textContent = e.description;
    });
    const flag = r.flag[0];
    const q = $("quality");
    q.replaceChildren();
    q.dataset.flag = String(flag);
    const head = document.createElement("p");
    head.className = flag === 0 ? "flag-ok" : "flag-bad";
    head.textContent = flag === 0 ? "Quality flag 0: the case was computed within every stated limit."
      : `Quality flag ${flag}:`;
    q.append(head);
    if (flag !== 0) {
      const ul = document.createElement("ul");
      for (const b of table.quality_bits) if (flag & b.mask) {
        const li = document.createElement("li");
        li.textContent = `${b.name} (${b.mask}): ${b.description}`;
        ul.append(li);
      }
      q.append(ul);
    }
    const code = table.bedform_codes.find((b) => b.code === r.code[0]);
    $("bedform-code").textContent = `Bedform code ${r.code[0]}: ${code ? code.name.replaceAll("_", " ") : "?"}`;
    $("bedform-code").dataset.code = String(r.code[0]);
    // The profile and the description of the same case.
    const P = table.profile_levels;
    const pr = alloc(N * 8), pg = alloc(N), p4 = alloc(3 * P * 8), pt = alloc(7 * 81 + 1);
    M.HEAPF64.set(row, pr >> 3);
    M.HEAPU8.set(given, pg);
    if (M._vm_case_detail(pr, pg, p4, pt) === 0) {
      const out4 = M.HEAPF64.slice(p4 >> 3, (p4 >> 3) + 3 * P);
      const text = M.UTF8ToString(pt).split("\n").map((l) => l.trimEnd()).join("\n").trimEnd();
      $("description").textContent = text;
      velmoranPlot.draw($("profile-plot"), [
        { x: Array.from(out4.slice(P, 2 * P)), y: Array.from(out4.slice(0, P)), label: "concentration" },
      ], { xlabel: `${table.profile[1].name} (${table.profile[1].unit})`, ylabel: `${table.profile[0].name} (${table.profile[0].unit})`,
           logx: true, logy: true, title: "Suspended sand above the bed" });
    }
    [pr, pg, p4, pt].forEach((p) => M._free(p));
  }

  // The results of an earlier case stay in view, dimmed, until inputs run.
  const stale = (on) => $("case-results").classList.toggle("stale", on);
  function compute() {
    clearMessages();
    const f = readForm();
    if (!f) return stale(true), false;
    const link = "?" + f.query.toString();
    history.replaceState(null, "", link);
    $("permalink").href = link;
    const r = runCases(1, f.row, f.given);
    if (r.refusal) {
      showRefusal(r.refusal);
      stale(true);
      return false;
    }
    stale(false);
    blame(f.row, f.given);
    showCase(f.row, f.given, r);
    return true;
  }

  function sweep() {
    clearMessages();
    const f = readForm();
    if (!f) return;
    const n = 101, max = Number($("sweep-max").value) || 2;
    const series = [];
    const speed = IN("current_speed"), option = IN("IOPT1"), q = OUT("mass_transport_rate");
    for (let k = 1; k <= table.formulas.length; k++) {
      const rows = new Float64Array(n * N), given = f.given.slice();
      given[speed] = 1;
      given[option] = 1;
      const x = [];
      for (let i = 0; i < n; i++) {
        rows.set(f.row, i * N);
        rows[i * N + speed] = (max * i) / (n - 1);
        rows[i * N + option] = k;
        x.push(rows[i * N + speed]);
      }
      const r = runCases(n, rows, given);
      if (r.refusal) { showRefusal(r.refusal); return; }
      series.push({ x, y: Array.from(r.outputs.slice(q * n, (q + 1) * n)), label: `${k} ${table.formulas[k - 1].replaceAll("_", " ")}` });
    }
    const e = table.outputs[q];
    velmoranPlot.draw($("sweep-plot"), series, { xlabel: `current_speed (m/s)`, ylabel: `${e.name} (${e.unit})`,
      title: "Transport rate by formula", logy: $("sweep-log").checked });
  }

  function mud() {
    clearMessages();
    const f = readForm();
    if (!f) return;
    const peak = Number($("mud-peak").value), tides = Math.max(1, Math.round(Number($("mud-tides").value) || 1));
    const dt = 900, T = 12.42 * 3600, steps = Math.round((tides * T) / dt);
    // The bed: layer tops (m), critical erosion stresses (Pa), dry densities (kg/m^3).
    const bed = [0, 0.005, 0.02, 0.05, 0.2, 0.15, 0.25, 0.4, 0.8, 2.0, 80, 150, 250, 350, 450];
    const forcing = new Float64Array(steps * N), given = new Uint8Array(N);
    const read = table.inputs.map((e) => e.read_by.mud_imposed_stress);
    for (let k = 0; k < N; k++) given[k] = read[k] && (f.given[k] || table.inputs[k].name === "IOPT1") ? 1 : 0;
    for (const name of ["time_step", "imposed_bed_shear_stress"]) given[IN(name)] = 1;
    for (let s = 0; s < steps; s++) {
      forcing.set(f.row, s * N);
      forcing[s * N + IN("IOPT1")] = 10;
      forcing[s * N + IN("time_step")] = dt;
      forcing[s * N + IN("imposed_bed_shear_stress")] = peak * Math.cos((2 * Math.PI * (s + 1) * dt) / T) ** 2;
    }
    const S = table.mud_outputs.length, state = table.classes + 3 * table.bed_rows;
    const pb = alloc(bed.length * 8), pf = alloc(forcing.length * 8), pg = alloc(N), po = alloc(S * steps * 8), ps = alloc(state * 8);
    M.HEAPF64.set(bed, pb >> 3);
    M.HEAPF64.set(forcing, pf >> 3);
    M.HEAPU8.set(given, pg);
    const rc = M._vm_mud_series(1, steps, pb, 5, pf, pg, po, ps);
    const out3 = M.HEAPF64.slice(po >> 3, (po >> 3) + S * steps);
    [pb, pf, pg, po, ps].forEach((p) => M._free(p));
    if (rc !== 0) { $("mud-message").textContent = refusal().message; return; }
    const t = Array.from({ length: steps }, (_, s) => ((s + 1) * dt) / 3600);
    const col = (name) => Array.from(out3.slice(index(table.mud_outputs, name) * steps, (index(table.mud_outputs, name) + 1) * steps));
    let level = 0;
    const bedLevel = col("net_bed_lowering").map((d) => (level -= d) * 1000);
    velmoranPlot.draw($("mud-level-plot"), [{ x: t, y: bedLevel, label: "bed level" }],
      { xlabel: "time (h)", ylabel: "bed level (mm)", title: "Bed level above the first surface" });
    const conc = table.mud_outputs[index(table.mud_outputs, "final_total_concentration")];
    velmoranPlot.draw($("mud-conc-plot"), [
      { x: t, y: col("final_total_concentration"), label: "suspended mud" }],
      { xlabel: "time (h)", ylabel: `${conc.name} (${conc.unit})`, title: "Suspended mud" });
  }

  // ---- the batch, in a worker
  let worker = null;
  function batch(text) {
    $("batch-message").textContent = "";
    $("batch-output").textContent = "";
    $("batch-download").hidden = true;
    $("batch-progress").value = 0;
    window.velmoranBatch = { done: false };
    if (!worker) worker = new Worker("worker.js");
    worker.onmessage = (ev) => {
      const m = ev.data;
      if (m.progress !== undefined) {
        $("batch-progress").value = m.progress;
        $("batch-count").textContent = `${m.cases} cases`;
        return;
      }
      $("batch-progress").value = 1;
      $("batch-count").textContent = `${m.cases} cases`;
      $("batch-message").textContent = m.error;
      const shown = m.output.length > 200000 ? m.output.slice(0, 200000) + "\n…" : m.output;
      $("batch-output").textContent = shown;
      const a = $("batch-download");
      if (a.href) URL.revokeObjectURL(a.href);
      a.href = URL.createObjectURL(new Blob([m.output], { type: "text/csv" }));
      a.hidden = false;
      window.velmoranBatch = { done: true, output: m.output, error: m.error, cases: m.cases };
    };
    worker.postMessage({ text, source: $("batch-file").files[0]?.name || "batch.csv" });
  }

  // ---- tabs (arrow keys move between them)
  const tabs = Array.from(document.querySelectorAll('[role="tab"]'));
  function select(tab) {
    for (const t of tabs) {
      const on = t === tab;
      t.setAttribute("aria-selected", String(on));
      t.tabIndex = on ? 0 : -1;
      $(t.getAttribute("aria-controls")).hidden = !on;
    }
    tab.focus();
    if (tab.id === "tab-sweep") sweep();
    if (tab.id === "tab-mud") mud();
  }
  tabs.forEach((t, i) => {
    t.tabIndex = i === 0 ? 0 : -1;
    t.addEventListener("click", () => select(t));
    t.addEventListener("keydown", (ev) => {
      const d = ev.key === "ArrowRight" ? 1 : ev.key === "ArrowLeft" ? -1 : 0;
      if (d) { ev.preventDefault(); select(tabs[(i + d + tabs.length) % tabs.length]); }
    });
  });

  $("inputs").addEventListener("submit", (ev) => {
    ev.preventDefault();
    const view = tabs.find((t) => t.getAttribute("aria-selected") === "true").id;
    if (view === "tab-sweep") sweep();
    else if (view === "tab-mud") mud();
    else compute();
  });
  $("reset").addEventListener("click", () => { setForm({}); clearMessages(); });
  $("sweep-run").addEventListener("click", sweep);
  $("sweep-log").addEventListener("change", sweep);
  $("mud-run").addEventListener("click", mud);
  $("batch-run").addEventListener("click", async () => {
    const file = $("batch-file").files[0];
    batch(file ? await file.text() : $("batch-text").value);
  });

  compute();
  status.textContent = `Ready: ${table.inputs.length} inputs, ${table.outputs.length} results, ${table.formulas.length} formulas.`;
  window.velmoranReadyMs = performance.now();
  document.body.dataset.ready = "1";
})();
