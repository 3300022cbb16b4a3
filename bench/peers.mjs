// The JavaScript side of the benchmarks: times Node's bare JSON.parse and the
// npm M3U parsers on a file the C++ benchmark wrote. Prints one JSON object.
//   node peers.mjs json FILE RUNS
//   node peers.mjs m3u FILE RUNS
//   node peers.mjs xmltv FILE RUNS
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';

const require = createRequire(import.meta.url);
const [mode, file, runsText] = process.argv.slice(2);
const runs = Number(runsText || 5);
const text = mode === 'xmltv' ? '' : readFileSync(file, 'utf8');

// Wall-clock milliseconds per run; the CPU time of each run goes to cpu[]
// (on a busy shared machine the wall clock also counts other programs).
function time(fn, cpu = []) {
  const ms = [];
  let keep;
  for (let i = 0; i < runs; i++) {
    const c0 = process.cpuUsage();
    const t0 = process.hrtime.bigint();
    keep = fn();
    ms.push(Number(process.hrtime.bigint() - t0) / 1e6);
    const c = process.cpuUsage(c0);
    cpu.push((c.user + c.system) / 1000);
    keep = null;
  }
  return ms;
}

const out = {};
if (mode === 'json') {
  // Node's own peak for one parse: the growth of its resident memory from
  // just before the parse to the highest point, not the whole process.
  const before = process.memoryUsage().rss;
  let first = JSON.parse(text);
  out.parse_peak_mb = Math.round((process.resourceUsage().maxRSS * 1024 - before) / 1048576);
  first = null;
  let n = 0;
  out.json_parse_cpu_ms = [];
  out.json_parse_ms = time(() => { const v = JSON.parse(text); n = v.length; return v; }, out.json_parse_cpu_ms);
  out.items = n;
} else if (mode === 'm3u') {
  const { M3uParser } = await import('m3u-parser-generator');
  const iptv = require('iptv-playlist-parser');
  let a = 0, b = 0;
  out.m3u_parser_generator_cpu_ms = [];
  out.iptv_playlist_parser_cpu_ms = [];
  out.m3u_parser_generator_ms = time(() => { const p = new M3uParser().parse(text); a = p.medias.length; return p; },
                                     out.m3u_parser_generator_cpu_ms);
  out.iptv_playlist_parser_ms = time(() => { const p = iptv.parse(text); b = p.items.length; return p; },
                                     out.iptv_playlist_parser_cpu_ms);
  out.items = { 'm3u-parser-generator': a, 'iptv-playlist-parser': b };
} else if (mode === 'xmltv') {
  // The whole run, reading the file included, as a player built on it would.
  const { parseXmltv } = await import('@iptv/xmltv');
  let n = 0;
  out.xmltv_cpu_ms = [];
  out.xmltv_ms = time(() => { const g = parseXmltv(readFileSync(file, 'utf8')); n = g.programmes.length; return g; },
                      out.xmltv_cpu_ms);
  out.items = n;
}
out.max_rss_mb = Math.round(process.resourceUsage().maxRSS / 1024);
console.log(JSON.stringify(out));
