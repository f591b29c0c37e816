// The model's own header: including it is no fault.
