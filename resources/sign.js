// The request signature of the Baidu web translator: hash(text, gtk) answers "<n>.<n ^ seed>", where
// gtk is the page's "<seed>.<key>" value. Runs in an isolated world of the translator's home page.
function hash(text, gtk) {
    // Long texts are signed by their beginning, middle and end, counted in code points.
    var points = Array.from(text);
    if (points.length > 30) {
        var middle = Math.floor(points.length / 2) - 5;
        text = points.slice(0, 10).join('') + points.slice(middle, middle + 10).join('') + points.slice(-10).join('');
    }
    var parts = String(gtk).split('.');
    var seed = Number(parts[0]) || 0;
    var key = Number(parts[1]) || 0;

    function mix(value, recipe) {
        for (var i = 0; i < recipe.length - 2; i += 3) {
            var shift = recipe.charAt(i + 2);
            shift = shift >= 'a' ? shift.charCodeAt(0) - 87 : Number(shift);
            shift = recipe.charAt(i + 1) === '+' ? value >>> shift : value << shift;
            value = recipe.charAt(i) === '+' ? (value + shift) & 4294967295 : value ^ shift;
        }
        return value;
    }

    var bytes = Array.from(new TextEncoder().encode(text));
    var value = seed;
    for (var b = 0; b < bytes.length; b++)
        value = mix(value + bytes[b], '+-a^+6');
    value = mix(value, '+-3^+b+-f');
    value ^= key;
    if (value < 0)
        value = (value & 2147483647) + 2147483648;
    value %= 1000000;
    return value.toString() + '.' + (value ^ seed);
}
