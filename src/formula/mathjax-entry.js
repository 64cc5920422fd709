// The formula engine evaluated inside a QJSEngine: MathJax (TeX in, SVG out) with the usual TeX
// packages. Bundled at build time with esbuild into one script; it defines
// globalThis.cardloomTypeset(tex, display), which returns the SVG text of the formula or throws an
// Error whose message is the TeX error.

// First, before any MathJax module runs: the loop helpers its modules use (see bundle-mathjax.js).
require('./engine-helpers.js');

require('mathjax-full/js/input/tex/base/BaseConfiguration.js');
require('mathjax-full/js/input/tex/ams/AmsConfiguration.js');
require('mathjax-full/js/input/tex/amscd/AmsCdConfiguration.js');
require('mathjax-full/js/input/tex/bbox/BboxConfiguration.js');
require('mathjax-full/js/input/tex/boldsymbol/BoldsymbolConfiguration.js');
require('mathjax-full/js/input/tex/braket/BraketConfiguration.js');
require('mathjax-full/js/input/tex/cancel/CancelConfiguration.js');
require('mathjax-full/js/input/tex/cases/CasesConfiguration.js');
require('mathjax-full/js/input/tex/centernot/CenternotConfiguration.js');
require('mathjax-full/js/input/tex/color/ColorConfiguration.js');
require('mathjax-full/js/input/tex/enclose/EncloseConfiguration.js');
require('mathjax-full/js/input/tex/extpfeil/ExtpfeilConfiguration.js');
require('mathjax-full/js/input/tex/gensymb/GensymbConfiguration.js');
require('mathjax-full/js/input/tex/mathtools/MathtoolsConfiguration.js');
require('mathjax-full/js/input/tex/mhchem/MhchemConfiguration.js');
require('mathjax-full/js/input/tex/newcommand/NewcommandConfiguration.js');
require('mathjax-full/js/input/tex/physics/PhysicsConfiguration.js');
require('mathjax-full/js/input/tex/textcomp/TextcompConfiguration.js');
require('mathjax-full/js/input/tex/unicode/UnicodeConfiguration.js');
require('mathjax-full/js/input/tex/upgreek/UpgreekConfiguration.js');
require('mathjax-full/js/input/tex/verb/VerbConfiguration.js');

const {mathjax} = require('mathjax-full/js/mathjax.js');
const {TeX} = require('mathjax-full/js/input/tex.js');
const {SVG} = require('mathjax-full/js/output/svg.js');
const {liteAdaptor} = require('mathjax-full/js/adaptors/liteAdaptor.js');
const {RegisterHTMLHandler} = require('mathjax-full/js/handlers/html.js');

// MathJax keeps each MathML node's attributes in a chain of three objects, each the prototype of
// the next. QJSEngine makes a fresh object into a prototype slowly (~10 microseconds each), which
// made parsing TeX cost about 100 ms per formula. This version keeps the same lookups with flat
// objects, sharing one defaults object per node class.
const attributesModule = require('mathjax-full/js/core/MmlTree/Attributes.js');
const INHERIT = attributesModule.INHERIT;
const hasOwn = (object, name) => Object.prototype.hasOwnProperty.call(object, name);
const sharedDefaults = new Map();  // class defaults -> Map(global -> defaults object)

class FlatAttributes {
  constructor(defaults, global) {
    this.global = global;
    let byGlobal = sharedDefaults.get(defaults);
    if (!byGlobal) {
      byGlobal = new Map();
      sharedDefaults.set(defaults, byGlobal);
    }
    let shared = byGlobal.get(global);
    if (!shared) {
      shared = Object.assign(Object.create(global), defaults);
      byGlobal.set(global, shared);
    }
    this.defaults = shared;  // read only, like the original's
    this.inherited = {};
    this.attributes = {};
  }
  lookup(name) {
    if (hasOwn(this.attributes, name)) return this.attributes[name];
    if (hasOwn(this.inherited, name)) return this.inherited[name];
    return this.defaults[name];
  }
  set(name, value) { this.attributes[name] = value; }
  setList(list) { Object.assign(this.attributes, list); }
  get(name) {
    let value = this.lookup(name);
    if (value === INHERIT) value = this.global[name];
    return value;
  }
  getExplicit(name) { return hasOwn(this.attributes, name) ? this.attributes[name] : undefined; }
  getList(...names) {
    const values = {};
    for (const name of names) values[name] = this.get(name);
    return values;
  }
  setInherited(name, value) { this.inherited[name] = value; }
  getInherited(name) {
    return hasOwn(this.inherited, name) ? this.inherited[name] : this.defaults[name];
  }
  getDefault(name) { return this.defaults[name]; }
  isSet(name) { return hasOwn(this.attributes, name) || hasOwn(this.inherited, name); }
  hasDefault(name) { return name in this.defaults; }
  getExplicitNames() { return Object.keys(this.attributes); }
  getInheritedNames() { return Object.keys(this.inherited); }
  getDefaultNames() { return Object.keys(this.defaults); }
  getGlobalNames() { return Object.keys(this.global); }
  getAllAttributes() { return this.attributes; }
  getAllInherited() { return this.inherited; }
  getAllDefaults() { return this.defaults; }
  getAllGlobals() { return this.global; }
}
attributesModule.Attributes = FlatAttributes;

// Inline formulas stand in running text, where TeX's text style would shrink a fraction's
// numerator and denominator to script size, too small to read on a screen. In an inline formula
// a fraction or binomial at the formula's own size (not inside a script, not in an explicit
// \tfrac or \textstyle) is set as \dfrac and \dbinom set it, and no script level is drawn
// smaller than the first.
const {MmlMfrac} = require('mathjax-full/js/core/MmlTree/MmlNodes/mfrac.js');
const {MmlMath} = require('mathjax-full/js/core/MmlTree/MmlNodes/math.js');
const {MathChoice} = require('mathjax-full/js/core/MmlTree/MmlNodes/mathchoice.js');
let legibleInline = false;
const textScriptMinSize = MmlMath.defaults.scriptminsize;
const legibleScriptMinSize = (1 / Math.sqrt(2)).toFixed(3) + 'em';

function inExplicitTextStyle(node) {
  for (let parent = node.parent; parent; parent = parent.parent) {
    if (parent.isKind('mstyle')) {
      const style = parent.attributes.getExplicit('displaystyle');
      if (style !== undefined) return style === false;
    }
  }
  return false;
}

function setAsDisplayed(node, display, level) {
  return legibleInline && !display && level === 0 && !inExplicitTextStyle(node);
}

const setFractionChildren = MmlMfrac.prototype.setChildInheritedAttributes;
MmlMfrac.prototype.setChildInheritedAttributes = function (attributes, display, level, prime) {
  if (setAsDisplayed(this, display, level)) {
    this.attributes.setInherited('displaystyle', true);
    display = true;
  }
  setFractionChildren.call(this, attributes, display, level, prime);
};

// The parentheses of a binomial (and of any \genfrac with delimiters) are a \mathchoice of sizes
// beside the fraction: they take the size the fraction is set in.
const chooseByStyle = MathChoice.prototype.setInheritedAttributes;
MathChoice.prototype.setInheritedAttributes = function (attributes, display, level, prime) {
  const fencesFraction = this.parent && this.parent.childNodes.some(
      (sibling) => sibling.isKind('mfrac') && sibling.getProperty('withDelims'));
  if (fencesFraction && setAsDisplayed(this, display, level)) {
    display = true;
  }
  chooseByStyle.call(this, attributes, display, level, prime);
};

const adaptor = liteAdaptor();
RegisterHTMLHandler(adaptor);

const tex = new TeX({
  packages: [
    'base', 'ams', 'amscd', 'bbox', 'boldsymbol', 'braket', 'cancel', 'cases', 'centernot',
    'color', 'enclose', 'extpfeil', 'gensymb', 'mathtools', 'mhchem', 'newcommand', 'physics',
    'textcomp', 'unicode', 'upgreek', 'verb',
  ],
  // A TeX error must reach the caller instead of becoming an error box in the output.
  formatError: (jax, err) => {
    throw err;
  },
});
const svg = new SVG({fontCache: 'none', internalSpeechTitles: false});
const doc = mathjax.document('', {InputJax: tex, OutputJax: svg});

// Definitions made by \newcommand, \def and friends would otherwise outlive their formula.
const definitionMaps = ['new-Command', 'new-Delimiter', 'new-Environment'];
function forgetDefinitions() {
  const handlers = tex.parseOptions.handlers;
  for (const name of definitionMaps) {
    const map = handlers.retrieve(name);
    if (map && map.map) map.map.clear();
  }
}

globalThis.cardloomTypeset = function (source, display) {
  legibleInline = !display;
  MmlMath.defaults.scriptminsize = legibleInline ? legibleScriptMinSize : textScriptMinSize;
  try {
    tex.reset();
    const node = doc.convert(String(source), {display: !!display, em: 16, ex: 8});
    return adaptor.innerHTML(node);
  } catch (err) {
    // MathJax's TexError is not an Error; hand the caller a real one.
    throw new Error(err && err.message ? err.message : String(err));
  } finally {
    forgetDefinitions();
  }
};
