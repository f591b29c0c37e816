// Prints the Khronos glTF validator's report of a .glb or .gltf (with the files it names
// beside it) as JSON; exit status 77 when the validator is not installed.
const fs = require("fs");
const path = require("path");
let validator;
try {
  validator = require("gltf-validator");
} catch (e) {
  console.log("SKIPPED: the npm package gltf-validator is not installed");
  process.exit(77);
}
const file = process.argv[2];
const bytes = new Uint8Array(fs.readFileSync(file));
validator
  .validateBytes(bytes, {
    uri: path.basename(file),
    externalResourceFunction: (uri) =>
      Promise.resolve(new Uint8Array(fs.readFileSync(path.join(path.dirname(file), decodeURIComponent(uri))))),
  })
  .then((report) => console.log(JSON.stringify(report.issues)))
  .catch((error) => {
    console.log(JSON.stringify({ failure: String(error) }));
    process.exit(1);
  });
