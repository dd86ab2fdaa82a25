// Appended, with console/os_web_node.js, to a program's module, it makes it a program
// that Node runs as `node PROGRAM.js`: the dialogue on the process's standard
// streams, ending with the program's status.
dialogos({ host: nodeHost(), quit: (status) => process.exit(status) }).ready.then((program) =>
  program.ccall('main', 'number', [], [], { async: true }).then((status) => program._exit(status)),
);
