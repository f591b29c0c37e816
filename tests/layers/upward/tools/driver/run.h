// The driver's own header: including it from above is no fault.
