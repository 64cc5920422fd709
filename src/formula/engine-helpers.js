// Array-aware versions of TypeScript's __values and __read helpers, for MathJax's ES5 build (see
// bundle-mathjax.js). Same results; arrays are walked by index instead of by iterator objects.
// The loops TypeScript emits read each step's result before asking for the next, so one result
// object per loop serves every step.
function values(o) {
  if (Array.isArray(o)) {
    let i = 0;
    const step = {value: undefined, done: false};
    return {
      next() {
        if (i < o.length) {
          step.value = o[i++];
        } else {
          step.value = undefined;
          step.done = true;
        }
        return step;
      },
    };
  }
  const method = typeof Symbol === 'function' && Symbol.iterator && o[Symbol.iterator];
  if (method) return method.call(o);
  if (o && typeof o.length === 'number') {
    let j = 0;
    return {
      next() {
        if (o && j >= o.length) o = undefined;
        return {value: o && o[j++], done: !o};
      },
    };
  }
  throw new TypeError(Symbol.iterator ? 'Object is not iterable.' : 'Symbol.iterator is not defined.');
}

function read(o, n) {
  if (Array.isArray(o)) return n === undefined ? o.slice() : o.slice(0, n);
  let method = typeof Symbol === 'function' && o[Symbol.iterator];
  if (!method) return o;
  const iterator = method.call(o);
  const result = [];
  let step;
  let failure;
  try {
    while ((n === undefined || n-- > 0) && !(step = iterator.next()).done) result.push(step.value);
  } catch (error) {
    failure = {error};
  } finally {
    try {
      if (step && !step.done && (method = iterator['return'])) method.call(iterator);
    } finally {
      if (failure) throw failure.error;
    }
  }
  return result;
}

globalThis.__cardloomHelpers = {values, read};
