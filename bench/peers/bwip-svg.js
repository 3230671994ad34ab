// Writes every value of a file (one a line) as an SVG symbol with bwip-js's toSVG and prints the
// milliseconds the writing took, the reading of the file not counted.
// Usage: node bwip-svg.js BCID FILE
const fs = require('fs');
const path = require('path');
const bwipjs = require(path.join(__dirname, 'node_modules', 'bwip-js'));

const [bcid, file] = process.argv.slice(2);
const values = fs.readFileSync(file, 'utf8').split('\n').filter((line) => line.length > 0);
const start = process.hrtime.bigint();
let bytes = 0;
for (const text of values)
  bytes += bwipjs.toSVG({ bcid, text, scale: 1, includetext: bcid === 'code128' || bcid === 'ean13' }).length;
const elapsed = Number(process.hrtime.bigint() - start) / 1e6;
process.stdout.write(`${elapsed} ${bytes}\n`);
