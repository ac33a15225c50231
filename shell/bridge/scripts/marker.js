// Tells page code that it runs inside the shell.
Object.defineProperty(window, '__NOVRA_SHELL__', { value: true });
