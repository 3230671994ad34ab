#pragma once
// The design registry's answer to the control files' question which sub-forms a design holds and
// how high they are; the application registers it at start-up.
class DesignSubformResolver;

// The one resolver over the program-wide design registry.
DesignSubformResolver& XDesignSubformResolver();
